/*
 * Turns keys into a page index until Esc, then passes m_record on to KADRIX. run() computes the
 * next index, and show() stores it in m_page and draws that screen, so m_page is always the page
 * last sent to the console. The first page is shown before the first key is read.
 */
#include "help/help_program.h"

#include "screen/command.h"

namespace kadrix::help {

namespace keys = platform::keys;

namespace {

constexpr int last_page = static_cast<int>(help_pages.size()) - 1;

}  // namespace

void HelpProgram::show(int page) {
    m_page = page;
    screen::send(m_pc.console, screen::load_library("HELP"));
    screen::send(m_pc.console, screen::show_screen(help_pages[static_cast<std::size_t>(page)]));
}

platform::ProgramEnd HelpProgram::run() {
    m_pc.console.set_colours(7, 0);
    m_pc.console.clear_screen();
    show(0);
    while (true) {
        const platform::Key key = m_pc.keyboard.read_key();
        if (key == keys::esc) {
            break;
        }
        int next = m_page;
        if (key == keys::page_down || key == keys::down || key == keys::right ||
            key == keys::enter || key == keys::space) {
            // Clamped at the end: on index 11 this gives min(12, 11) = 11, so nothing is redrawn.
            next = std::min(m_page + 1, last_page);
        } else if (key == keys::page_up || key == keys::up || key == keys::left) {
            next = std::max(m_page - 1, 0);
        } else if (key == keys::home) {
            next = 0;
        } else if (key == keys::end) {
            next = last_page;
        }
        if (next != m_page) {
            show(next);
        }
    }
    // Any result but started falls through to a cleared screen and the shell.
    if (m_pc.programs.start("KADRIX", m_record) == platform::StartResult::started) {
        return platform::ProgramEnd::switched;
    }
    m_pc.console.set_colours(7, 0);
    m_pc.console.clear_screen();
    return platform::ProgramEnd::shell;
}

}  // namespace kadrix::help

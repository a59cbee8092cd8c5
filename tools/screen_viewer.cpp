// kadrix-view: shows the screens of a library in the terminal, for whoever
// edits the artwork.
//
//   kadrix-view LIBRARY [SCREEN [R1 C1 R2 C2 R3 C3]]
//
// What it does is in its --help (platform/real/command_line.cpp).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/display/display_service.h"
#include "platform/display/library_root.h"
#include "platform/real/private/command_line.h"
#include "platform/terminal/private/terminal.h"
#include "platform/terminal/private/terminal_keyboard.h"
#include "screen/command.h"

namespace {

namespace fs = std::filesystem;
using namespace kadrix;

// The error code makes a folder that cannot be opened come back as an empty list instead of an
// exception; main() turns that into its "no screens" message.
std::vector<std::string> screens_of(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (entry.path().extension() == ".screen") {
            names.push_back(entry.path().stem().string());
        }
    }
    // Directory iteration has no defined order, so the sort is what makes paging run by name.
    std::sort(names.begin(), names.end());
    return names;
}

// Returns 2, so that a wrong call can be told from the 1 that main() returns when a correct call
// fails.
int usage() {
    std::fputs(
        "kadrix-view: give a library, a screen, or a screen and three corners "
        "(kadrix-view --help shows the usage)\n",
        stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> operands;
    // A value here is the exit code of a command line already dealt with; without one, `operands`
    // holds what is left to work on.
    if (const auto answered = platform::answer_command_line("kadrix-view", argc, argv, &operands)) {
        return *answered;
    }
    const std::size_t count = operands.size();
    // One operand is a library, two add a screen, and eight add the six numbers of three corners.
    if (count != 1 && count != 2 && count != 8) {
        return usage();
    }
    // Without a root the path is empty, and screens_of() then looks for the library relative to
    // the current folder.
    const fs::path root = platform::find_library_root().value_or(fs::path{});
    const std::string library = operands[0];
    // A screen named by the user makes a list of one, so the paging keys below just draw it again.
    std::vector<std::string> screens =
        count >= 2 ? std::vector<std::string>{operands[1]} : screens_of(root / library);
    if (screens.empty()) {
        std::fprintf(stderr, "kadrix-view: no screens in library %s under %s\n", library.c_str(),
                     root.c_str());
        return 1;
    }
    try {
        // Locals go in reverse order: the keyboard before the terminal and console it was built
        // on, and the display last. On an exception they are all gone before the handler prints
        // its message.
        platform::DisplayService display(root);
        platform::Console console;
        platform::Terminal terminal;
        platform::TerminalKeyboard keyboard(terminal, console);
        console.attach_display(&display);
        console.attach_sink(&terminal);
        // The library is loaded once, ahead of the loop; the commands sent later name only a
        // screen.
        screen::send(console, screen::load_library(library));
        std::size_t index = 0;
        while (true) {
            console.clear_screen();
            if (count == 8) {
                int n[6];
                // Operands 2 to 7 fill n[0] to n[5]: "1 1 5 40 10 20" copies the rectangle from
                // (1, 1) to (5, 40) to the place (10, 20).
                for (int i = 0; i < 6; ++i) n[i] = std::atoi(operands[2 + i].c_str());
                screen::send(console, screen::copy_rect(screens[0], {{n[0], n[1]}, {n[2], n[3]}},
                                                        {n[4], n[5]}));
            } else {
                screen::send(console, screen::show_screen(screens[index]));
            }
            const platform::Key key = keyboard.read_key();
            if (key == platform::keys::esc || key.code == 'q' || key.code == 'Q') {
                break;
            }
            if (key == platform::keys::page_down || key == platform::keys::down ||
                key == platform::keys::space) {
                // The list is not empty here, so size() - 1 cannot wrap; with three screens the
                // index stops at 2.
                index = std::min(index + 1, screens.size() - 1);
            } else if (key == platform::keys::page_up || key == platform::keys::up) {
                // The index is unsigned, so 0 is tested before subtracting; the first screen stays
                // put.
                index = index == 0 ? 0 : index - 1;
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kadrix-view: %s\n", e.what());
        return 1;
    }
    return 0;
}

// The editing loop: each key is Enter, a command key, another extended key
// (refused; keys::foreign_character, a typed character the PC cannot hold, is
// one), Backspace, or a character to add, tested in that order.
#include "ui/field_editor.h"

#include <optional>
#include <utility>

namespace kadrix::ui {

namespace {

using platform::Key;
namespace keys = platform::keys;

// The keys that may end an edit as a command, and the exit each makes.
constexpr std::pair<Key, ExitKey> command_keys[] = {
    {keys::esc, ExitKey::esc}, {keys::home, ExitKey::home}, {keys::alt_h, ExitKey::alt_h},
    {keys::ins, ExitKey::ins}, {keys::del, ExitKey::del},   {keys::end, ExitKey::end},
};

// Only maps the key to its exit; whether that exit counts in this edit is for the settings to say.
std::optional<ExitKey> command_of(Key key) {
    for (const auto& [command_key, exit] : command_keys) {
        if (key == command_key) {
            return exit;
        }
    }
    return std::nullopt;
}

std::string without_trailing_blanks(std::string text) {
    // A text of blanks alone has no last character, so it is erased from 0 and comes back empty.
    const auto last = text.find_last_not_of(' ');
    text.erase(last == std::string::npos ? 0 : last + 1);
    return text;
}

}  // namespace

void FieldEditor::refuse() {
    m_pc.speaker.tone(refusal_hz, refusal_ticks);
}

EditResult FieldEditor::edit(int row, int col, int width, const EditorSettings& settings) {
    platform::Console& console = m_pc.console;
    console.set_colours(15, 0);
    console.locate(row, col);
    console.show_cursor(true);
    // The number of characters typed, and so also the index of the next free cell; it stays within
    // 0 to `width`.
    int position = 0;
    // The buffer starts blank whatever the screen shows at the field: text already there is never
    // read back, and it stays visible until the first character is accepted.
    std::string buffer(static_cast<std::size_t>(width), ' ');
    const std::string stops(static_cast<std::size_t>(width), '.');
    console.locate(row, col);

    while (true) {
        const Key key = m_pc.keyboard.read_key();
        if (key == keys::enter) {
            // Only the typed cells count: "AB" and a typed blank make position 3 and the result
            // "AB".
            std::string result = without_trailing_blanks(buffer.substr(0, position));
            console.locate(row, col);
            console.print_line(result);
            console.show_cursor(false);
            return EditResult{ExitKey::enter, std::move(result)};
        }
        // A command key that these settings leave out falls through to the tests below.
        if (auto command = command_of(key); command && settings.is_command(*command)) {
            if (settings.blanks(*command)) {
                console.locate(row, settings.blank_col);
                console.print(stops);
            }
            console.show_cursor(false);
            // Text typed before a command key is dropped; the caller gets the exit alone.
            return EditResult{*command, {}};
        }
        if (key.is_extended()) {
            refuse();
            continue;
        }
        if (key.code == keys::backspace.code) {  // a character: its scan code does not count
            if (position == 0) {
                refuse();
                continue;
            }
            // Stepping back first makes `position` the cell to empty. Printing the full stop moves
            // the cursor on, so it is set a second time.
            --position;
            console.locate(row, col + position);
            console.print(".");
            console.locate(row, col + position);
            buffer[static_cast<std::size_t>(position)] = ' ';
            continue;
        }
        const char c = static_cast<char>(key.code);
        // The width test also guards the buffer write below, which would otherwise land one past
        // the end.
        if (position == width || settings.refused.find(c) != std::string_view::npos ||
            key.code < 32) {
            refuse();
            continue;
        }
        if (position == 0) {
            // Only the first character may not be a full stop: "A.B" can be typed, while ".AB"
            // gives a tone and then "AB".
            if (c == '.') {
                refuse();
                continue;
            }
            // The first character clears the old content to full stops. This happens again after
            // backspacing to the start.
            console.locate(row, col);
            console.print(stops);
        }
        // Counted first, hence the - 1 below: at column 20 the first character makes position 1,
        // prints in column 20 and goes to buffer[0].
        ++position;
        console.locate(row, col + position - 1);
        console.print(std::string_view(&c, 1));
        buffer[static_cast<std::size_t>(position - 1)] = c;
    }
}

}  // namespace kadrix::ui

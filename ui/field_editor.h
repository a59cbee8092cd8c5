// The field line editor: the one routine through which every typed text of
// the system passes. It edits a fixed-width field in place: text is added and
// taken away only at its end; full stops show the empty cells.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/pc.h"

namespace kadrix::ui {

enum class ExitKey { enter, home, alt_h, ins, del, end, esc };

// Which keys end an edit as command keys, which characters are refused, and
// which command keys blank the field first. The three tables below are the
// settings the system uses.
struct EditorSettings {
    std::string_view refused;    // characters refused with the refusal tone
    std::uint8_t command_keys;   // bit set of ExitKey (enter excluded)
    std::uint8_t blanking_keys;  // command keys that print the full stops first
    int blank_col = 20;          // where blanking prints them: the form's field column

    bool is_command(ExitKey k) const { return (command_keys & bit(k)) != 0; }
    bool blanks(ExitKey k) const { return (blanking_keys & bit(k)) != 0; }
    static constexpr std::uint8_t bit(ExitKey k) {
        return static_cast<std::uint8_t>(1u << static_cast<unsigned>(k));
    }
};

namespace editor_settings {
using B = EditorSettings;
// Record form fields of the label programs.
inline constexpr EditorSettings label_form{"\",",
                                           B::bit(ExitKey::home) | B::bit(ExitKey::alt_h) |
                                               B::bit(ExitKey::ins) | B::bit(ExitKey::del) |
                                               B::bit(ExitKey::end) | B::bit(ExitKey::esc),
                                           B::bit(ExitKey::home) | B::bit(ExitKey::alt_h)};
// The label programs' prompts outside the form (suffix prompt and check,
// accession prompt, load name): only Esc and End are command keys there.
inline constexpr EditorSettings label_prompt{"\",", B::bit(ExitKey::end) | B::bit(ExitKey::esc), 0};
// The main menu program: every character from 32 up is taken.
inline constexpr EditorSettings main_menu{
    "", B::bit(ExitKey::alt_h) | B::bit(ExitKey::end) | B::bit(ExitKey::esc), 0};
}  // namespace editor_settings

struct EditResult {
    ExitKey exit = ExitKey::enter;
    std::string text;  // only for Enter: the typed text without trailing blanks
};

inline constexpr int refusal_hz = 37;
inline constexpr int refusal_ticks = 10;

class FieldEditor {
public:
    explicit FieldEditor(platform::Pc& pc) : m_pc(pc) {}

    // Edits the field at (row, col) of `width` cells. Throws InputEnded when
    // the keyboard ends. The cursor is visible during the edit and hidden
    // after it.
    EditResult edit(int row, int col, int width, const EditorSettings& settings);

private:
    void refuse();
    platform::Pc& m_pc;
};

}  // namespace kadrix::ui

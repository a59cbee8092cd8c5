// What travels with a program switch besides the hand-over record: the PC's
// own state, as DOS and a resident display service would keep it. Encoded
// into one text value that is validated on arrival; anything malformed
// counts as a start from the shell.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/keyboard_buffer.h"
#include "platform/printer/sheet_positions.h"
#include "platform/programs/hand_over.h"

namespace kadrix::platform {

struct PcState {
    char current_drive = 'C';
    // Current directory of each drive that has one other than its root, as a
    // DOS path below the root without drive or leading backslash ("SLIDES\1990").
    std::map<char, std::string> current_directories;
    // The host folder the system was cold-started in (drive C: by default,
    // and where CONFIG.DRV lives).
    std::string start_folder;
    // The DOS directory that was current on the current drive at the cold
    // start ("C:\\"): where CONFIG.DRV is read and written.
    std::string start_directory;
    std::string library_in_force;
    // The shell's terminal modes, as opaque bytes, to restore when the system ends.
    std::string terminal_modes;
    // Keys typed ahead and not yet read, and the bytes of a key in progress:
    // the next program reads them first. At most KeyboardBuffer::capacity
    // well-formed keys and KeyDecoder::max_pending_bytes bytes.
    TypedAhead typed_ahead;
    // Print runs appended to the default printer file, or drawn by the PDF
    // printer, since the cold start, for the line that names the file or
    // folder when the system ends.
    std::uint32_t print_runs = 0;
    // The next free position of each sheet the PDF printer wrote labels on
    // since the cold start, so that the next program goes on there rather
    // than at the start setting (at most max_kept_sheets).
    SheetPositions sheet_positions = {};
    friend bool operator==(const PcState&, const PcState&) = default;
};

struct SwitchValue {
    HandOverRecord record;
    PcState pc;
    friend bool operator==(const SwitchValue&, const SwitchValue&) = default;
};

// Printable ASCII only, so it survives an environment variable.
std::string encode_switch_value(const SwitchValue& value);
// Nothing unless `text` is exactly a value encode_switch_value made (version,
// field count, hex digits, bounds, drive letters, keys, sheet names and
// positions, checksum). Values of the encoder's older forms are taken too:
// without the sheet positions (none carried), and without the print runs
// either (no runs).
std::optional<SwitchValue> decode_switch_value(std::string_view text);

// Longest text a single field may hold; longer values are refused on encode
// (truncated) and on decode (malformed).
inline constexpr std::size_t max_switch_field_bytes = 4096;

}  // namespace kadrix::platform

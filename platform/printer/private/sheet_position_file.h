// The file that keeps the next free position of each sheet between runs of
// the system, $XDG_STATE_HOME/kadrix/sheet-positions: the PDF printer and
// kadrix-labels --start next read it and write it after labels were written.
#pragma once

#include "platform/private/host_side.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/printer/sheet_positions.h"

namespace kadrix::platform {

// The file is the system's own: read only as a regular file of at most
// max_bytes under its own name (a symbolic link, a FIFO, a device or a
// directory there is refused, never followed or waited on), its text by
// read_sheet_positions(), so that damaged or foreign lines give nothing.
// Written whole through PathOutput (a new file renamed over it, flushed),
// so a reader, a power cut or a second KADRIX session never sees half of
// it. Several sessions of one user at once: each re-reads the file just
// before it writes and changes only its own sheet's line, so the lines of
// other sheets are kept and the last writer of a sheet wins.
class SheetPositionFile {
public:
    static constexpr std::size_t max_bytes = std::size_t{64} * 1024;

    // Empty: no file (no state folder known); nothing is read or kept.
    explicit SheetPositionFile(std::filesystem::path path = {}) : m_path(std::move(path)) {}

    // What the file keeps; none when it is missing or refused.
    SheetPositions read() const;
    // The position kept for `sheet`, if any.
    std::optional<int> read(std::string_view sheet) const;
    // Re-reads the file, sets the position of `sheet` (a sheet name, 1 to
    // max_sheet_position) and writes it whole, its folders made as needed.
    // False when it is not kept: no path; a file there that is refused or
    // cannot be read, which is left as it is rather than replaced with less;
    // a folder or file that cannot be written. Never throws.
    bool keep(std::string_view sheet, int next) const noexcept;

    const std::filesystem::path& path() const { return m_path; }

private:
    // Nothing for a file that is there but refused; none for a missing one.
    std::optional<SheetPositions> load() const;

    std::filesystem::path m_path;
};

}  // namespace kadrix::platform

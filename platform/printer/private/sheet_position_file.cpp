/*
 * Loads and rewrites the small file of sheet positions. load() tells a missing file from a refused
 * one; read() treats both as empty, but keep() starts a new list for the first and leaves the
 * second untouched.
 */
#include "platform/printer/private/sheet_position_file.h"

#include <exception>
#include <string>
#include <variant>

#include "platform/files/private/path_output.h"
#include "platform/files/private/read_host_file.h"

namespace kadrix::platform {

std::optional<SheetPositions> SheetPositionFile::load() const {
    auto read = read_host_file(m_path, max_bytes, HostLinks::refused);
    if (const auto* refusal = std::get_if<HostReadRefusal>(&read)) {
        if (refusal->kind == HostReadRefusal::Kind::missing) {
            // A missing file counts as an empty list, so that keep() can create it.
            return SheetPositions{};
        }
        return std::nullopt;
    }
    return read_sheet_positions(std::get<std::string>(read));
}

SheetPositions SheetPositionFile::read() const {
    if (m_path.empty()) {
        return {};
    }
    return load().value_or(SheetPositions{});
}

std::optional<int> SheetPositionFile::read(std::string_view sheet) const {
    return sheet_position(read(), sheet);
}

bool SheetPositionFile::keep(std::string_view sheet, int next) const noexcept {
    // Checked before any file access, so no line is written that read_sheet_positions() would
    // ignore.
    if (m_path.empty() || !is_sheet_name(sheet) || next < 1 || next > max_sheet_position) {
        return false;
    }
    try {
        auto positions = load();
        if (!positions) {
            return false;
        }
        // Only the last entry is compared, because the order matters too. With "A 3" and "B 5"
        // kept, keeping B at 5 writes nothing, but keeping A at 3 rewrites the file with A last.
        if (!positions->empty() && positions->back() == SheetPosition{std::string(sheet), next}) {
            return true;  // kept already, and the last written
        }
        set_sheet_position(*positions, sheet, next);
        make_host_folders(m_path.parent_path());
        PathOutput file(m_path);
        file.write(sheet_positions_text(*positions));
        file.commit();
    } catch (const FolderNotFlushed&) {
        return true;  // in place, only not yet sure to outlast a power cut
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

}  // namespace kadrix::platform

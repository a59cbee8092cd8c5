// Lays out listing entries in columns.
#include "platform/files/listing_layout.h"

#include <algorithm>

#include "platform/files/dos_name.h"

namespace kadrix::platform {

namespace {

// Formats directory entries as upper-case cells in even columns, filled row by row, with an
// optional last line for the free space. No line is longer than the given width.
std::string cell_of(const DirEntry& entry) {
    std::string cell = entry.name;
    std::transform(cell.begin(), cell.end(), cell.begin(), dos_upper);
    if (entry.is_directory) {
        cell += '\\';
    }
    return cell;
}

std::string cut(std::string text, std::size_t columns) {
    if (text.size() > columns) {
        text.resize(columns);
    }
    return text;
}

}  // namespace

std::vector<std::string> listing_lines(const std::vector<DirEntry>& entries, int columns,
                                       std::optional<std::uint64_t> free_bytes) {
    std::vector<std::string> lines;
    if (columns < 1) {
        return lines;
    }
    const auto width = static_cast<std::size_t>(columns);
    std::vector<std::string> cells;
    cells.reserve(entries.size());
    // Starting at 1 keeps the stride above zero when there are no entries.
    std::size_t cell_width = 1;
    for (const auto& entry : entries) {
        cells.push_back(cell_of(entry));
        cell_width = std::max(cell_width, cells.back().size());
    }
    const std::size_t stride = cell_width + listing_gap_chars;
    // The last cell in a line needs no gap, so one gap is added to the width. With a gap of 2,
    // width 40 and cells of 12, 42 / 14 gives 3 cells. At least one cell is taken per line, or the
    // loop would not advance.
    const std::size_t per_line = std::max<std::size_t>(1, (width + listing_gap_chars) / stride);
    lines.reserve(cells.size() / per_line + 2);
    for (std::size_t i = 0; i < cells.size(); i += per_line) {
        std::string line;
        line.reserve(width);
        const std::size_t last = std::min(cells.size(), i + per_line) - 1;
        for (std::size_t k = i; k <= last; ++k) {
            line += cells[k];
            if (k < last) {
                line.append(stride - cells[k].size(), ' ');
            }
        }
        // Only matters when a single cell is wider than the line.
        lines.push_back(cut(std::move(line), width));
    }
    if (free_bytes) {
        lines.push_back(cut(std::to_string(*free_bytes) + " Bytes free", width));
    }
    return lines;
}

}  // namespace kadrix::platform

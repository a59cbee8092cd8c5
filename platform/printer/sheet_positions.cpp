/*
 * Keeps the list of next positions in order of writing and turns it into the file's text and back.
 * set_sheet_position() is the one place where entries are added, so reading a file obeys the same
 * rules as setting a position: one entry a sheet, the newest last, a limited number.
 * first_sheet_position() then chooses where a program starts.
 */
#include "platform/printer/sheet_positions.h"

#include <algorithm>
#include <charconv>

#include "platform/printer/printer_settings.h"

namespace kadrix::platform {

namespace {

// Its first word, "#", is not a sheet name, so entry_in() skips this line on reading without a
// special case.
constexpr std::string_view file_comment =
    "# KADRIX: the next free label position of each sheet, the last printed on last\n";

std::optional<int> position_in(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // An empty text already fails in from_chars(), so front() is not reached for it. "12x" fails
    // as not read to its end, "007" for its leading zero, "-5" as below 1, and a number too large
    // for int through ec.
    if (ec != std::errc{} || end != text.data() + text.size() || text.front() == '0' || value < 1 ||
        value > max_sheet_position) {
        return std::nullopt;
    }
    return value;
}

// The sheet and position of one line of the file, if it is one.
std::optional<SheetPosition> entry_in(std::string_view line) {
    // Split at the first blank, as a name cannot contain one. A second blank stays with the
    // number, and from_chars() does not skip it, so the line is ignored.
    const auto blank = line.find(' ');
    if (blank == std::string_view::npos || !is_sheet_name(line.substr(0, blank)) ||
        blank + 1 == line.size()) {
        return std::nullopt;
    }
    const auto next = position_in(line.substr(blank + 1));
    if (!next) {
        return std::nullopt;
    }
    return SheetPosition{std::string(line.substr(0, blank)), *next};
}

bool within(int position, int positions) {
    return position >= 1 && position <= positions;
}

}  // namespace

bool is_sheet_name(std::string_view name) {
    return !name.empty() && name.size() <= 100 && name.front() != '.' &&
           std::all_of(name.begin(), name.end(), [](unsigned char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '_' || c == '.';
           });
}

std::optional<int> sheet_position(const SheetPositions& positions, std::string_view sheet) {
    const auto found = std::find_if(positions.begin(), positions.end(),
                                    [&](const SheetPosition& p) { return p.sheet == sheet; });
    return found == positions.end() ? std::nullopt : std::optional<int>(found->next);
}

void set_sheet_position(SheetPositions& positions, std::string_view sheet, int next) {
    // Removing the old entry and appending a new one moves the sheet to the end. `sheet` must not
    // point into an entry of `positions`, which this removal would invalidate.
    std::erase_if(positions, [&](const SheetPosition& p) { return p.sheet == sheet; });
    positions.push_back(SheetPosition{std::string(sheet), next});
    // With 64 sheets kept, a new one makes 65 and the first entry goes; updating a kept sheet
    // drops none.
    if (positions.size() > max_kept_sheets) {
        positions.erase(
            positions.begin(),
            positions.begin() + static_cast<std::ptrdiff_t>(positions.size() - max_kept_sheets));
    }
}

std::string sheet_positions_text(const SheetPositions& positions) {
    std::string text(file_comment);
    for (const SheetPosition& p : positions) {
        text += p.sheet + ' ' + std::to_string(p.next) + '\n';
    }
    return text;
}

SheetPositions read_sheet_positions(std::string_view text) {
    SheetPositions positions;
    while (!text.empty()) {
        const auto end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        // Limited to the text's size because the last line may lack a line end, where end + 1
        // would lie past it.
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (const auto entry = entry_in(line)) {
            set_sheet_position(positions, entry->sheet, entry->next);
        }
    }
    return positions;
}

int first_sheet_position(std::optional<int> carried, std::optional<int> kept, int start,
                         int positions) {
    if (carried) {
        // On a sheet of 24 labels, a carried 25 means the sheet is used up and gives 1. A carried
        // position also goes before a number set as `start`.
        return within(*carried, positions) ? *carried : 1;
    }
    if (start == start_at_next) {
        return kept && within(*kept, positions) ? *kept : 1;
    }
    // A start of 30 on 24 labels gives 24. The inner max() keeps the upper bound from falling
    // below 1, which std::clamp() requires.
    return std::clamp(start, 1, std::max(1, positions));
}

}  // namespace kadrix::platform

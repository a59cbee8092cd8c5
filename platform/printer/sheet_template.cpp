#include "platform/printer/sheet_template.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/printer/page_bounds.h"

namespace kadrix::platform {

namespace {

constexpr int max_grid = 1000;

struct Unit {
    std::string_view suffix;
    double per_in;
};

constexpr Unit units[] = {{"in", 1}, {"mm", 25.4}, {"cm", 2.54}, {"pt", 72}};

std::string_view trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> out;
    while (!(text = trim(text)).empty()) {
        const auto end = std::min(text.find_first_of(" \t"), text.size());
        out.push_back(text.substr(0, end));
        text.remove_prefix(end);
    }
    return out;
}

std::optional<double> number(std::string_view text) {
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<int> whole(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || value < 1 || value > max_grid) {
        return std::nullopt;
    }
    return value;
}

// The fields a template file sets, each from two words.
struct Pair {
    std::string_view key;
    bool lengths;  // else two whole numbers
    double SheetTemplate::*first;
    double SheetTemplate::*second;
};

constexpr Pair pairs[] = {
    {"page", true, &SheetTemplate::page_width_in, &SheetTemplate::page_height_in},
    {"label", true, &SheetTemplate::label_width_in, &SheetTemplate::label_height_in},
    {"grid", false, nullptr, nullptr},
    {"pitch", true, &SheetTemplate::across_in, &SheetTemplate::down_in},
    {"margins", true, &SheetTemplate::left_in, &SheetTemplate::top_in},
};

std::optional<std::string> read_pair(const Pair& pair, std::string_view value,
                                     SheetTemplate& sheet) {
    const auto w = words(value);
    if (!pair.lengths) {
        const auto columns = w.size() == 2 ? whole(w[0]) : std::nullopt;
        const auto rows = w.size() == 2 ? whole(w[1]) : std::nullopt;
        if (!columns || !rows) {
            return "grid is the columns and the rows, two whole numbers (\"4 20\")";
        }
        sheet.columns = *columns;
        sheet.rows = *rows;
        return std::nullopt;
    }
    const auto a = w.size() == 2 ? length_in(w[0]) : std::nullopt;
    const auto b = w.size() == 2 ? length_in(w[1]) : std::nullopt;
    if (!a || !b) {
        return std::string(pair.key) +
               " is two lengths with their units, in, mm, cm or pt (\"1.75in 0.5in\")";
    }
    sheet.*pair.first = *a;
    sheet.*pair.second = *b;
    return std::nullopt;
}

// A radius as one length with its unit.
std::optional<std::string> read_radius(std::string_view value, SheetTemplate& sheet) {
    const auto w = words(value);
    const auto radius = w.size() == 1 ? length_in(w[0]) : std::nullopt;
    if (!radius) {
        return std::string("radius is one length with its unit, in, mm, cm or pt (\"1.5mm\")");
    }
    sheet.corner_radius_in = *radius;
    return std::nullopt;
}

std::optional<std::string> radius_problem(const SheetTemplate& s) {
    const double half_in = std::min(s.label_width_in, s.label_height_in) / 2;
    if (auto problem =
            length_problem("the corner radius", s.corner_radius_in, 0, largest_page_in)) {
        return problem;
    }
    if (s.corner_radius_in > half_in + dimension_slack_in) {
        return "the corner radius " + number_text(s.corner_radius_in) +
               " in is more than half the label's shorter side, " + number_text(half_in) + " in";
    }
    return std::nullopt;
}

}  // namespace

double SheetTemplate::label_left_in(int position) const {
    const int column = (position - 1) % std::max(1, columns);
    return left_in + column * across_in;
}

double SheetTemplate::label_top_in(int position) const {
    const int row = (position - 1) / std::max(1, columns);
    return top_in + row * down_in;
}

// The page's and the label's sides, then the grid, then the pitches and
// margins, each within its bounds before the labels are laid out, so that
// the sums below are of sane numbers.
std::optional<std::string> sheet_problem(const SheetTemplate& s) {
    for (const auto& [what, value] : {std::pair{"the page's width", s.page_width_in},
                                      {"the page's height", s.page_height_in},
                                      {"the label's width", s.label_width_in},
                                      {"the label's height", s.label_height_in}}) {
        if (auto problem = length_problem(what, value, smallest_page_in, largest_page_in)) {
            return problem;
        }
    }
    if (s.columns < 1 || s.rows < 1 || s.columns > max_grid || s.rows > max_grid) {
        return std::string("the grid needs 1 to 1000 columns and rows");
    }
    for (const auto& [what, value] : {std::pair{"the pitch across", s.across_in},
                                      {"the pitch down", s.down_in},
                                      {"the left margin", s.left_in},
                                      {"the top margin", s.top_in}}) {
        if (auto problem = length_problem(what, value, 0, largest_page_in)) {
            return problem;
        }
    }
    if (s.columns > 1 && s.across_in + dimension_slack_in < s.label_width_in) {
        return "the labels overlap: the pitch across " + number_text(s.across_in) +
               " in is less than the label's width " + number_text(s.label_width_in) + " in";
    }
    if (s.rows > 1 && s.down_in + dimension_slack_in < s.label_height_in) {
        return "the labels overlap: the pitch down " + number_text(s.down_in) +
               " in is less than the label's height " + number_text(s.label_height_in) + " in";
    }
    if (auto problem = radius_problem(s)) {
        return problem;
    }
    const double right_in = s.left_in + (s.columns - 1) * s.across_in + s.label_width_in;
    const double bottom_in = s.top_in + (s.rows - 1) * s.down_in + s.label_height_in;
    if (right_in > s.page_width_in + dimension_slack_in) {
        return "the labels reach past the page's edge: the last column ends " +
               number_text(right_in) + " in from the left of a page " +
               number_text(s.page_width_in) + " in wide";
    }
    if (bottom_in > s.page_height_in + dimension_slack_in) {
        return "the labels reach past the page's edge: the last row ends " +
               number_text(bottom_in) + " in from the top of a page " +
               number_text(s.page_height_in) + " in tall";
    }
    return std::nullopt;
}

std::optional<double> length_in(std::string_view text, bool bare_unit_pt) {
    for (const Unit& unit : units) {
        if (text.ends_with(unit.suffix)) {
            const auto value = number(text.substr(0, text.size() - unit.suffix.size()));
            return value ? std::optional<double>(*value / unit.per_in) : std::nullopt;
        }
    }
    const auto value = bare_unit_pt ? number(text) : std::nullopt;
    return value ? std::optional<double>(*value / 72) : std::nullopt;
}

std::variant<SheetTemplate, std::string> parse_sheet_template(std::string_view text,
                                                              std::string_view name) {
    SheetTemplate sheet;
    sheet.name = std::string(name);
    std::vector<std::string_view> seen;
    std::size_t line_number = 0;
    const auto at = [&](const std::string& message) {
        return "line " + std::to_string(line_number) + ": " + message;
    };
    while (!text.empty()) {
        ++line_number;
        const auto end = std::min(text.find('\n'), text.size());
        const std::string_view line = trim(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.empty() || line.front() == '#') {
            continue;
        }
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) {
            return at("expected \"key = value\"");
        }
        const std::string_view key = trim(line.substr(0, equals));
        const std::string_view value = trim(line.substr(equals + 1));
        if (std::find(seen.begin(), seen.end(), key) != seen.end()) {
            return at(std::string(key) + " is set twice");
        }
        seen.push_back(key);
        if (key == "description") {
            sheet.description = std::string(value);
            continue;
        }
        if (key == "radius") {
            if (auto error = read_radius(value, sheet)) {
                return at(*error);
            }
            continue;
        }
        const auto* pair = std::find_if(std::begin(pairs), std::end(pairs),
                                        [&](const Pair& p) { return p.key == key; });
        if (pair == std::end(pairs)) {
            return at(
                "unknown key \"" + std::string(key) +
                "\" (the keys are description, page, label, grid, pitch, margins and radius)");
        }
        if (auto error = read_pair(*pair, value, sheet)) {
            return at(*error);
        }
    }
    for (const Pair& pair : pairs) {
        if (std::find(seen.begin(), seen.end(), pair.key) == seen.end()) {
            return std::string(pair.key) + " is missing";
        }
    }
    if (auto problem = sheet_problem(sheet)) {
        return *problem;
    }
    return sheet;
}

std::string sheet_numbers(const SheetTemplate& s) {
    std::string text;
    const auto add = [&](double value) {
        char buffer[64];
        const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
        text += (text.empty() ? "" : " ") + std::string(buffer, ec == std::errc{} ? end : buffer);
    };
    for (const double value :
         {s.page_width_in, s.page_height_in, s.label_width_in, s.label_height_in,
          static_cast<double>(s.columns), static_cast<double>(s.rows), s.across_in, s.down_in,
          s.left_in, s.top_in, s.corner_radius_in}) {
        add(value);
    }
    return s.name.empty() ? text : text + " " + s.name;
}

std::variant<SheetTemplate, std::string> read_sheet_numbers(std::string_view text) {
    const auto w = words(text);
    // Eleven numbers, or ten of a sheet with square corners; then the name.
    const auto is_number = [](std::string_view word) {
        double value = 0;
        const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
        return ec == std::errc{} && end == word.data() + word.size();
    };
    const std::size_t count = w.size() >= 11 && is_number(w[10]) ? 11 : 10;
    double n[11] = {};
    bool numbers = w.size() == count || w.size() == count + 1;
    for (std::size_t i = 0; numbers && i < count; ++i) {
        numbers = is_number(w[i]);
        std::from_chars(w[i].data(), w[i].data() + w[i].size(), n[i]);
    }
    const auto columns = numbers ? whole(w[4]) : std::nullopt;
    const auto rows = numbers ? whole(w[5]) : std::nullopt;
    if (!numbers) {
        return std::string(
            "a sheet's numbers are eleven, in inches: the page's width and height, the label's, "
            "the columns and the rows, the pitch across and down, the left and top margins and "
            "the corners' radius (ten without the radius)");
    }
    if (!columns || !rows) {
        return std::string("the grid needs 1 to 1000 columns and rows");
    }
    SheetTemplate sheet{w.size() > count ? std::string(w[count]) : "",
                        "",
                        n[0],
                        n[1],
                        n[2],
                        n[3],
                        *columns,
                        *rows,
                        n[6],
                        n[7],
                        n[8],
                        n[9],
                        n[10]};
    if (auto problem = sheet_problem(sheet)) {
        return *problem;
    }
    return sheet;
}

std::optional<SheetTemplate> sheet_from_numbers(std::string_view text) {
    auto sheet = read_sheet_numbers(text);
    if (auto* found = std::get_if<SheetTemplate>(&sheet)) {
        return std::move(*found);
    }
    return std::nullopt;
}

}  // namespace kadrix::platform

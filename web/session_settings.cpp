// A line filter over the admin's settings text: sections and keys read as
// the settings parser reads them, everything else passed on untouched.
#include "web/session_settings.h"

#include <algorithm>
#include <cctype>

namespace kadrix::web {

namespace {

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The section a line opens ("drives"), or empty for any other line.
std::string section_of(std::string_view line) {
    const std::string_view text = trimmed(line);
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
        return lower(trimmed(text.substr(1, text.size() - 2)));
    }
    return {};
}

// The key of a setting line in lower case, or empty for a comment or a
// line without '='.
std::string key_of(std::string_view line) {
    const std::string_view text = trimmed(line);
    if (text.empty() || text.front() == '#' || text.front() == ';') {
        return {};
    }
    const auto equals = text.find('=');
    return equals == std::string_view::npos ? std::string{}
                                            : lower(trimmed(text.substr(0, equals)));
}

bool dropped(const std::string& section, const std::string& key, SessionPrinter printer) {
    if (section == "drives") {
        return key == "c" || key == "c:";
    }
    return section == "printer" && printer == SessionPrinter::browser && key == "destination";
}

}  // namespace

std::string session_settings(std::string_view admin_text, SessionPrinter printer,
                             const std::filesystem::path& labels_folder) {
    std::string out;
    std::string section;
    bool flush_set = false;
    while (!admin_text.empty()) {
        const auto end = admin_text.find('\n');
        const std::string_view line = admin_text.substr(0, end);
        if (std::string opened = section_of(line); !opened.empty()) {
            section = std::move(opened);
        }
        const std::string key = key_of(line);
        flush_set = flush_set || (section == "printer" && key == "flush");
        if (!dropped(section, key, printer)) {
            out.append(line);
            out += '\n';
        }
        if (end == std::string_view::npos) {
            break;
        }
        admin_text.remove_prefix(end + 1);
    }
    if (printer == SessionPrinter::browser) {
        out += "\n[printer]\ndestination = pdf " + labels_folder.string() + "\n";
        if (!flush_set) {
            out += "flush = run\n";
        }
    }
    return out;
}

}  // namespace kadrix::web

// Taking DOS paths apart and resolving them against the current directories.
#include "platform/files/dos_path.h"

namespace kadrix::platform {

namespace {

// Longer input than any valid DOS path is refused before it is looked at.
constexpr std::size_t max_path_chars = 127;

bool is_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Applies one component to `names`; false if DOS would refuse it.
bool apply(std::string_view part, std::vector<DosName>& names) {
    if (part == ".") {
        return true;
    }
    if (part == "..") {
        // Climbing is counted against the names gathered so far: with SLIDES as the current
        // directory, ..\X is taken and ..\..\X is refused.
        if (names.empty()) {
            return false;  // above the root
        }
        names.pop_back();
        return true;
    }
    auto name = DosName::parse(part);
    if (!name) {
        return false;
    }
    names.push_back(std::move(*name));
    return true;
}

// Counts what the first `count` names take as text with their separators: SLIDES and SUB give 1 +
// 6 + 1 + 3 = 11, as in \SLIDES\SUB. No names give 1, the root alone.
std::size_t directory_chars(const std::vector<DosName>& names, std::size_t count) {
    std::size_t chars = 1;  // the root's backslash
    for (std::size_t i = 0; i < count; ++i) {
        chars += names[i].text().size() + (i > 0 ? 1 : 0);
    }
    return chars;
}

}  // namespace

std::string DosPath::below_root() const {
    std::string out;
    for (const auto& name : names) {
        if (!out.empty()) {
            out += '\\';
        }
        out += name.text();
    }
    return out;
}

std::string DosPath::text() const {
    return std::string{drive} + ":\\" + below_root();
}

std::optional<DosPath> resolve_dos_path(std::string_view text, PathUse use, char current_drive,
                                        const CurrentDirectories& current) {
    if (text.size() > max_path_chars) {
        return std::nullopt;
    }
    DosPath path;
    path.drive = dos_upper(current_drive);
    if (text.size() >= 2 && text[1] == ':') {
        if (!is_letter(text[0])) {
            return std::nullopt;
        }
        path.drive = dos_upper(text[0]);
        text.remove_prefix(2);
    }
    // The drive's own colon is already cut off here, so one still left, as in B:C:X, is misplaced.
    if (text.find(':') != std::string_view::npos) {
        return std::nullopt;
    }
    // A leading backslash leaves `names` empty, so the path starts at the root; otherwise the
    // drive's current directory is copied in as the starting point.
    if (!text.empty() && text.front() == '\\') {
        text.remove_prefix(1);
        if (text.starts_with('\\')) {
            return std::nullopt;  // the root's separator doubled
        }
    } else if (auto it = current.find(path.drive); it != current.end()) {
        path.names = it->second;
    }
    bool trailing_separator = false;
    if (!text.empty() && text.back() == '\\') {
        trailing_separator = true;
        text.remove_suffix(1);
    }
    if (use == PathUse::file && (trailing_separator || text.empty())) {
        return std::nullopt;
    }
    std::string_view last_part;
    while (!text.empty()) {
        const auto cut = text.find('\\');
        last_part = text.substr(0, cut);
        if (!apply(last_part, path.names)) {
            return std::nullopt;  // also an empty part: a doubled separator
        }
        text = cut == std::string_view::npos ? std::string_view{} : text.substr(cut + 1);
        if (cut != std::string_view::npos && text.empty()) {
            return std::nullopt;
        }
    }
    // Past this check a file path has pushed at least its last name, so the size() - 1 below
    // cannot wrap around.
    if (use == PathUse::file && (last_part == "." || last_part == "..")) {
        return std::nullopt;  // a file path must end in a name
    }
    const auto directories = use == PathUse::file ? path.names.size() - 1 : path.names.size();
    if (directory_chars(path.names, directories) > dos_directory_chars) {
        return std::nullopt;
    }
    return path;
}

ListingSpec split_listing_spec(std::string_view text) {
    const auto cut = text.rfind('\\');
    if (cut == std::string_view::npos) {
        const bool has_drive = text.size() >= 2 && text[1] == ':';
        const std::size_t split = has_drive ? 2 : 0;
        return {text.substr(0, split), text.substr(split)};
    }
    const bool root = cut == 0 || (cut == 2 && text[1] == ':');
    return {text.substr(0, root ? cut + 1 : cut), text.substr(cut + 1)};
}

}  // namespace kadrix::platform

// Fuzz entry point for the readers of DOS names, patterns and paths: one
// byte for the current drive, one for whether a file or a directory is
// named, then NUL-separated the text read, the current directory of that
// drive (names separated by backslashes) and a name to match. Whatever they
// are: a name read writes as a name that reads back as itself, in upper
// case, without a control character or a byte DOS refuses; a pattern made
// of a name matches that name, and "*.*" every name; a path read is
// absolute, reads back as itself, and has climbed no higher than its root.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/files/dos_name.h"
#include "platform/files/dos_path.h"
#include "platform/files/dos_pattern.h"

namespace {

using kadrix::fuzz::check;
using namespace kadrix::platform;

bool has_control_byte(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](unsigned char c) { return c < 0x20 || c == 0x7F; });
}

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return out;
}

std::vector<std::string_view> parts(std::string_view text, char separator) {
    std::vector<std::string_view> out;
    for (;;) {
        const auto cut = text.find(separator);
        out.push_back(text.substr(0, cut));
        if (cut == std::string_view::npos) {
            return out;
        }
        text.remove_prefix(cut + 1);
    }
}

void check_name(std::string_view text) {
    const auto name = DosName::parse(text);
    check(name.has_value() == DosName::parse(lower(text)).has_value());
    if (!name) {
        return;
    }
    const std::string written = name->text();
    check(DosName::parse(written) == name);
    check(!has_control_byte(written) && written.size() <= 12);
    check(name->base().size() >= 1 && name->base().size() <= dos_base_chars);
    check(name->extension().size() <= dos_extension_chars);
    check(
        std::none_of(written.begin(), written.end(), [](char c) { return c >= 'a' && c <= 'z'; }));
    check(written.find_first_of("\"*+,/:;<=>?[\\]| ") == std::string::npos);
    check(DosName::parse(lower(text)) == name);
}

void check_pattern(std::string_view text, std::string_view other) {
    const auto pattern = DosPattern::parse(text);
    const auto name = DosName::parse(text);
    if (name) {
        check(pattern && pattern->matches(*name));
    }
    const auto against = DosName::parse(other);
    if (!against) {
        return;
    }
    check(DosPattern::parse("*.*")->matches(*against));
    const auto lowered = DosPattern::parse(lower(text));
    check(pattern.has_value() == lowered.has_value());
    if (pattern) {
        check(pattern->matches(*against) == lowered->matches(*against));
    }
}

// How deep `text` reaches below the root from `start` deep, step by step,
// or -1 once a ".." would climb above the root.
int depth_reached(std::string_view text, int start) {
    int depth = start;
    for (const std::string_view step : parts(text, '\\')) {
        if (step.empty() || step == ".") {
            continue;
        }
        depth += step == ".." ? -1 : 1;
        if (depth < 0) {
            return -1;
        }
    }
    return depth;
}

void check_path(std::string_view text, PathUse use, char drive, const CurrentDirectories& current) {
    const auto path = resolve_dos_path(text, use, drive, current);
    if (has_control_byte(text) || text.find("\\\\") != std::string_view::npos) {
        check(!path);
    }
    if (!path) {
        return;
    }
    check(path->drive >= 'A' && path->drive <= 'Z');
    for (const DosName& name : path->names) {
        check(DosName::parse(name.text()) == name);
    }
    check(use == PathUse::directory || !path->names.empty());
    const std::string written = path->text();
    check(!has_control_byte(written) && written.find("\\\\") == std::string::npos);
    check(resolve_dos_path(written, use, 'C', {}) == path);

    std::string_view steps = text;
    char on = drive;
    if (steps.size() >= 2 && steps[1] == ':') {
        on = steps[0];
        steps.remove_prefix(2);
    }
    const auto here = current.find(static_cast<char>(on >= 'a' ? on - 'a' + 'A' : on));
    const bool rooted = steps.starts_with('\\');
    const int start = rooted || here == current.end() ? 0 : static_cast<int>(here->second.size());
    check(depth_reached(steps, start) == static_cast<int>(path->names.size()));
}

void check_listing(std::string_view text) {
    const ListingSpec listing = split_listing_spec(text);
    check(listing.pattern.find('\\') == std::string_view::npos);
    check(listing.directory.size() + listing.pattern.size() <= text.size());
    check(text.starts_with(listing.directory) && text.ends_with(listing.pattern));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    const char drive = static_cast<char>('A' + data[0] % 26);
    const PathUse use = data[1] % 2 == 0 ? PathUse::directory : PathUse::file;
    const auto fields =
        parts(std::string_view(reinterpret_cast<const char*>(data) + 2, size - 2), '\0');
    const std::string_view text = fields[0];
    const std::string_view folder = fields.size() > 1 ? fields[1] : std::string_view{};
    const std::string_view other = fields.size() > 2 ? fields[2] : std::string_view{};

    std::vector<DosName> names;
    for (const std::string_view step : parts(folder, '\\')) {
        if (auto name = DosName::parse(step)) {
            names.push_back(std::move(*name));
        }
    }
    const CurrentDirectories current{{drive, names}};

    check_name(text);
    check_pattern(text, other);
    check_path(text, use, drive, current);
    check_listing(text);
    return 0;
}

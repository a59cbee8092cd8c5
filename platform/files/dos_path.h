// DOS paths ("B:\SLIDES", "B:SUB", "\X", "..", "B:00000017.350", "CONFIG.DRV")
// resolved against the current drive and each drive's current directory.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/dos_name.h"

namespace kadrix::platform {

// A drive letter and the names from that drive's root down; no names is the
// root itself. Every name passed the DosName rules, so a DosPath can never
// name anything outside its drive.
struct DosPath {
    char drive = 'C';  // upper case
    std::vector<DosName> names;

    // The part below the root without a leading backslash: "SLIDES\SUB",
    // "" for the root (the form a current directory is reported in).
    std::string below_root() const;
    // "B:\SLIDES\SUB".
    std::string text() const;
    friend bool operator==(const DosPath&, const DosPath&) = default;
};

// Each drive's current directory (names from its root); a drive that has no
// entry is at its root.
using CurrentDirectories = std::map<char, std::vector<DosName>>;

enum class PathUse {
    directory,  // a trailing backslash is allowed ("B:\SLIDES\")
    file,       // must end in a name
};

// The longest directory part DOS takes, leading backslash included.
inline constexpr std::size_t dos_directory_chars = 64;

// Resolves `text` (CP437 bytes). "X:" picks the drive (either case), a
// leading "\" starts at its root, anything else at its current directory;
// "." stays, ".." goes up one. Nothing (a bad file name) if a name breaks the
// DosName rules, a ':' is misplaced, a separator is doubled, ".." would climb
// above the root, a file path ends in "\", or the directory part would be
// longer than DOS takes. '/' is not a separator in a DOS path.
std::optional<DosPath> resolve_dos_path(std::string_view text, PathUse use, char current_drive,
                                        const CurrentDirectories& current);

// Splits a listing pattern at its last backslash: "B:\SLIDES\*.350" gives
// the directory "B:\SLIDES" and the pattern "*.350"; "B:*.*" gives "B:" and
// "*.*"; "*.*" gives "" and "*.*"; "B:\*.*" gives "B:\" and "*.*".
struct ListingSpec {
    std::string_view directory;
    std::string_view pattern;
};
ListingSpec split_listing_spec(std::string_view text);

}  // namespace kadrix::platform

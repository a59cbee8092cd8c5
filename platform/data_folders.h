// Where the system's data of each kind is looked for: the user's own folder
// under the XDG base directories, and the folder the installation keeps it
// in (platform/install_layout.h). The build tree mirrors the installed
// layout, so one rule serves both. The settings find the default printer
// file here, the PDF printer its sheets and the display the screen
// libraries.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kadrix::platform {

using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view)>;
using FolderLookup = std::function<bool(const std::filesystem::path&)>;

// HOME when it is absolute; empty when it is not set, empty or relative.
std::filesystem::path home_folder(const EnvironmentLookup& variable);

// The XDG base directory `xdg_variable` names when it is absolute, else
// `below_home` in the home folder; empty when neither is known. An XDG
// variable that is empty or relative is ignored, as the XDG rules say.
std::filesystem::path user_folder(const EnvironmentLookup& variable, std::string_view xdg_variable,
                                  const std::filesystem::path& below_home);

// One kind of data: where it lies below the user's data folder and below
// the installation's prefix; an empty path where there is none of the kind.
struct DataPlace {
    std::filesystem::path below_user_data;
    std::filesystem::path below_prefix;
};

// What the folders are looked up in: the environment (HOME, XDG_DATA_HOME),
// the running program's executable (empty: no installation is searched) and
// whether a folder is there.
struct DataSearch {
    EnvironmentLookup variable;
    std::filesystem::path executable;
    FolderLookup is_folder;
};

// The folders to look in, in order. First `below_user_data` in the user's
// data folder ($XDG_DATA_HOME, else ~/.local/share) whenever that is known,
// whether or not it exists yet. Then `below_prefix` in the first of <dir>/..,
// <dir>/../.. and the prefix the executable lies in where that is a folder,
// lexically normal, <dir> being the executable's folder; none when none is.
// Pure: looks at no file but through `is_folder`; host_data_search.h has
// the search of this process.
std::vector<std::filesystem::path> data_folders(const DataPlace& place, const DataSearch& search);

}  // namespace kadrix::platform

// The data folders of each kind: the user's from HOME and XDG_DATA_HOME,
// whether or not it exists yet, then the installation's first folder that
// exists, beside the executable or in its prefix; each kind with only the
// folders it has.
#include "platform/data_folders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "platform/install_layout.h"

namespace kadrix::platform {
namespace {

namespace fs = std::filesystem;
using Env = std::map<std::string, std::string, std::less<>>;
using Paths = std::vector<fs::path>;

// Each case feeds data_folders a made-up environment, executable path and set of existing folders
// through the callbacks of a DataSearch, so the answers come from the table and not from the
// machine running the test. The paths below /opt/kadrix are only compared, so nothing has to be
// installed there.
TEST(DataFolders, TheUsersFolderThenTheInstallationsFirst) {
    const fs::path prefix = "/opt/kadrix";
    const fs::path kadrix = prefix / layout::bin_dir() / "KADRIX";
    const fs::path program = prefix / layout::program_dir() / "350";
    // The first path goes below the user's data folder and the second below the installation
    // prefix: with XDG_DATA_HOME=/data, sheets gives /data/kadrix/sheets and then
    // /opt/kadrix/share/kadrix/sheets. A place without one of the two folders leaves that path
    // empty.
    const DataPlace sheets{"kadrix/sheets", "share/kadrix/sheets"};
    const DataPlace libraries{{}, "share/kadrix/libraries"};
    const DataPlace printer_file{"kadrix", {}};
    const fs::path installed_sheets = prefix / "share/kadrix/sheets";
    // The sheets folder next to the program directory, one level up from the program's own folder.
    // If program_dir() were a/b, this would be /opt/kadrix/a/share/kadrix/sheets. It is normalised
    // because paths compare by their elements, so one still holding ".." would not equal the
    // result.
    const fs::path beside_programs =
        (program.parent_path() / ".." / sheets.below_prefix).lexically_normal();
    const struct {
        const char* what;
        Env env;
        fs::path executable;
        // What the existence callback answers yes to. The user's folder is not listed in any case
        // and is still expected in found, which shows that it is returned without having to exist.
        Paths folders_there;
        DataPlace place;
        // The order counts: the user's folder comes first, then at most one folder of the
        // installation.
        Paths found;
    } cases[] = {
        {"XDG_DATA_HOME, then the prefix's folder",
         {{"HOME", "/home/ann"}, {"XDG_DATA_HOME", "/data"}},
         kadrix,
         {installed_sheets},
         sheets,
         {"/data/kadrix/sheets", installed_sheets}},
        {"no XDG_DATA_HOME: below HOME",
         {{"HOME", "/home/ann"}},
         kadrix,
         {installed_sheets},
         sheets,
         {"/home/ann/.local/share/kadrix/sheets", installed_sheets}},
        {"a relative or empty XDG_DATA_HOME is passed over",
         {{"HOME", "/home/ann"}, {"XDG_DATA_HOME", "data"}},
         kadrix,
         {},
         sheets,
         {"/home/ann/.local/share/kadrix/sheets"}},
        {"an empty XDG_DATA_HOME is passed over",
         {{"HOME", "/home/ann"}, {"XDG_DATA_HOME", ""}},
         kadrix,
         {},
         sheets,
         {"/home/ann/.local/share/kadrix/sheets"}},
        {"no user's folder with a relative HOME",
         {{"HOME", "ann"}},
         kadrix,
         {installed_sheets},
         sheets,
         {installed_sheets}},
        {"no user's folder with no HOME",
         {},
         kadrix,
         {installed_sheets},
         sheets,
         {installed_sheets}},
        {"the prefix's folder from the program directory too",
         {},
         program,
         {installed_sheets},
         sheets,
         {installed_sheets}},
        {"a folder nearer the program wins",
         {},
         program,
         {installed_sheets, beside_programs},
         sheets,
         {beside_programs}},
        {"no installation's folder when none is there",
         {{"XDG_DATA_HOME", "/data"}},
         kadrix,
         {},
         sheets,
         {"/data/kadrix/sheets"}},
        {"no executable: nothing relative to the current folder",
         {},
         {},
         {"../share/kadrix/sheets", "share/kadrix/sheets"},
         sheets,
         {}},
        {"the libraries have no user's folder",
         {{"HOME", "/home/ann"}, {"XDG_DATA_HOME", "/data"}},
         kadrix,
         {prefix / "share/kadrix/libraries"},
         libraries,
         {prefix / "share/kadrix/libraries"}},
        {"the printer file has no installation's folder",
         {{"HOME", "/home/ann"}},
         kadrix,
         {prefix / "share/kadrix", prefix / "kadrix"},
         printer_file,
         {"/home/ann/.local/share/kadrix"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A variable missing from the map gives nullopt, while one set to an empty string gives
        // that string, so the cases can tell unset from empty.
        const DataSearch search{[&](std::string_view name) -> std::optional<std::string> {
                                    const auto it = c.env.find(name);
                                    return it == c.env.end() ? std::nullopt
                                                             : std::optional(it->second);
                                },
                                c.executable,
                                [&](const fs::path& folder) {
                                    // This matches the exact path only, so a folder asked for in
                                    // another spelling counts as not there.
                                    return std::find(c.folders_there.begin(), c.folders_there.end(),
                                                     folder) != c.folders_there.end();
                                }};
        EXPECT_EQ(data_folders(c.place, search), c.found);
    }
}

}  // namespace
}  // namespace kadrix::platform

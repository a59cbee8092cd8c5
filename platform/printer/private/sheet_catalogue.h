// The sheet templates a user can name: the plain text files of the sheet
// folders (NAME.sheet) and, where Debian's glabels-data is installed, its
// rectangular templates.
#pragma once

#include "platform/private/host_side.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/printer/sheet_template.h"

namespace kadrix::platform {

struct SheetFolders {
    // Folders of NAME.sheet files, the first that has a name wins.
    std::vector<std::filesystem::path> own;
    // Folders of glabels template files (*-templates.xml, paper-sizes.xml).
    std::vector<std::filesystem::path> glabels;
};

// $XDG_DATA_HOME/kadrix/sheets (~/.local/share/kadrix/sheets), then the
// installation's share/kadrix/sheets; glabels' own template folder.
SheetFolders installed_sheet_folders();

struct SheetList {
    std::vector<SheetTemplate> sheets;  // sorted by name, each name once
    std::vector<std::string> problems;  // "FILE: what is wrong", for files left out
};

SheetList list_sheets(const SheetFolders& folders);

// The template of that name, or what is wrong: no such sheet, or its file's
// problem.
std::variant<SheetTemplate, std::string> find_sheet(const SheetFolders& folders,
                                                    std::string_view name);

}  // namespace kadrix::platform

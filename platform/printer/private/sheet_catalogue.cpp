/*
 * Gathers sheet templates from two kinds of folders: the system's own .sheet files, one template a
 * file, and glabels XML files, which may give several. list_sheets() reads them all and merges
 * them by name, while find_sheet() looks for one name and stops at the first match. Both go
 * through the own folders before the glabels ones, so an own sheet hides a glabels template of the
 * same name. Nothing is cached: each call reads the files again.
 */
#include "platform/printer/private/sheet_catalogue.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>

#include "platform/data_folders.h"
#include "platform/files/private/read_host_file.h"
#include "platform/install_layout.h"
#include "platform/printer/private/glabels_templates.h"
#include "platform/private/host_data_search.h"
#include "platform/programs/private/program_locator.h"
#include "platform/visible_text.h"

namespace kadrix::platform {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view sheet_extension = ".sheet";
// 8 << 20 is 8388608 bytes, the limit handed to read_host_file() for sheet files and glabels files
// alike.
constexpr std::size_t largest_file_bytes = std::size_t{8} << 20;
const fs::path glabels_folder = "/usr/share/libglabels-3.0/templates";

// The text of a glabels file; one that cannot be read holds no template.
std::string glabels_text(const fs::path& file) {
    auto read = read_host_file(file, largest_file_bytes);
    auto* text = std::get_if<std::string>(&read);
    return text != nullptr ? std::move(*text) : std::string();
}

// A folder that is missing or cannot be opened sets ec at once and gives an empty list, so callers
// need not test for it. `ending` must not be empty: it is what guarantees that name.front() has a
// character to look at.
std::vector<fs::path> files_in(const fs::path& folder, std::string_view ending) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.ends_with(ending) && name.front() != '.' && it->is_regular_file(ec)) {
            files.push_back(it->path());
        }
    }
    // Directory order is unspecified; sorting makes it repeatable which of two templates with one
    // name is met first.
    std::sort(files.begin(), files.end());
    return files;
}

// The sheet, or "FILE: what is wrong", with the file's name and words
// made visible for a terminal.
std::variant<SheetTemplate, std::string> read_sheet_file(const fs::path& file) {
    const auto read = read_host_file(file, largest_file_bytes);
    if (const auto* refusal = std::get_if<HostReadRefusal>(&read)) {
        return visible_text(file.string() + ": " + refusal->words());
    }
    std::string name = file.filename().string();
    // Callers pass only paths that end in .sheet, else the subtraction could wrap. "a4-24.sheet"
    // has 11 characters, less 6 leaves "a4-24".
    name.resize(name.size() - sheet_extension.size());
    auto sheet = parse_sheet_template(std::get<std::string>(read), name);
    if (auto* error = std::get_if<std::string>(&sheet)) {
        return visible_text(file.string() + ": " + *error);
    }
    return sheet;
}

std::vector<SheetTemplate> glabels_sheets(const SheetFolders& folders) {
    std::vector<SheetTemplate> sheets;
    for (const fs::path& folder : folders.glabels) {
        // The paper sizes are read before the templates of the same folder, which are parsed with
        // them. If paper-sizes.xml cannot be read, the parser gets an empty text and the templates
        // are still tried.
        const PaperSizes papers =
            read_glabels_paper_sizes(glabels_text(folder / "paper-sizes.xml"));
        for (const fs::path& file : files_in(folder, "-templates.xml")) {
            auto read = read_glabels_templates(glabels_text(file), papers);
            std::move(read.begin(), read.end(), std::back_inserter(sheets));
        }
    }
    return sheets;
}

}  // namespace

SheetFolders installed_sheet_folders() {
    SheetFolders folders;
    folders.own = data_folders({fs::path("kadrix") / "sheets", layout::sheet_dir()},
                               host_data_search(running_executable()));
    // Added without a check that it exists: a missing folder simply yields no files later.
    folders.glabels.push_back(glabels_folder);
    return folders;
}

SheetList list_sheets(const SheetFolders& folders) {
    std::map<std::string, SheetTemplate> by_name;
    SheetList list;
    for (const fs::path& folder : folders.own) {
        for (const fs::path& file : files_in(folder, sheet_extension)) {
            auto sheet = read_sheet_file(file);
            if (auto* error = std::get_if<std::string>(&sheet)) {
                list.problems.push_back(*error);
                // A file with a problem does not claim its name, so a later folder or glabels can
                // still supply a sheet of that name to the list.
                continue;
            }
            auto& found = std::get<SheetTemplate>(sheet);
            // try_emplace() leaves an existing entry alone, which is what makes the first folder
            // win. The map also puts the names in order for the list.
            by_name.try_emplace(found.name, std::move(found));
        }
    }
    for (SheetTemplate& sheet : glabels_sheets(folders)) {
        by_name.try_emplace(sheet.name, std::move(sheet));
    }
    for (auto& [name, sheet] : by_name) {
        list.sheets.push_back(std::move(sheet));
    }
    return list;
}

std::variant<SheetTemplate, std::string> find_sheet(const SheetFolders& folders,
                                                    std::string_view name) {
    const std::string file_name = std::string(name) + std::string(sheet_extension);
    for (const fs::path& folder : folders.own) {
        std::error_code ec;
        // A name with a slash or a leading dot is not tried as a file, so it cannot lead out of
        // the folder, but it is still compared with the glabels names below.
        if (name.find('/') == std::string_view::npos && !name.starts_with('.') &&
            fs::is_regular_file(folder / file_name, ec)) {
            // The first folder that has the file decides, even if the file is faulty: its problem
            // is returned and later folders are not tried.
            return read_sheet_file(folder / file_name);
        }
    }
    for (SheetTemplate& sheet : glabels_sheets(folders)) {
        if (sheet.name == name) {
            return std::move(sheet);
        }
    }
    return "no sheet named \"" + visible_text(name) + "\" (kadrix-labels --list-sheets lists them)";
}

}  // namespace kadrix::platform

/*
 * Finds sheet templates in the user's folder, the installation's folder and the glabels folder,
 * reading each file whole into memory. installed_sheet_folders() sets the search order, and
 * list_sheets() and find_sheet() follow it, own folders before glabels. Files pass through
 * read_text(), which gives nothing for one that is too large or unreadable. For a .sheet file that
 * becomes a problem text, for a glabels file an empty text.
 */
#include "platform/printer/private/sheet_catalogue.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <memory>

#include "platform/install_layout.h"
#include "platform/printer/private/glabels_templates.h"
#include "platform/programs/private/program_locator.h"

namespace kadrix::platform {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view sheet_extension = ".sheet";
constexpr std::uintmax_t largest_file_bytes = 8u << 20;
const fs::path glabels_folder = "/usr/share/libglabels-3.0/templates";

// C stdio, as the settings and screen files: every program may read a sheet
// at its first print run, and the C++ streams would bring their locales
// into every program for this alone.
std::optional<std::string> read_text(const fs::path& file) {
    std::error_code ec;
    // Turns away a file that is too large before any of it is read; a missing file ends here too,
    // through ec.
    const auto size = fs::file_size(file, ec);
    if (ec || size > largest_file_bytes) {
        return std::nullopt;
    }
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"),
                                                             &std::fclose);
    if (!in) {
        return std::nullopt;
    }
    std::string text;
    std::array<char, 8192> block{};
    std::size_t n = 0;
    while ((n = std::fread(block.data(), 1, block.size(), in.get())) > 0) {
        text.append(block.data(), n);
        // Checked again while reading, since the file can grow after its size was taken. The text
        // passes the limit by at most one block of 8192 bytes before the read is given up.
        if (text.size() > largest_file_bytes) {
            return std::nullopt;
        }
    }
    // fread() returns 0 at the end of the file and on an error alike; only ferror() tells them
    // apart, so that a text cut short is not taken for a whole one.
    return std::ferror(in.get()) != 0 ? std::nullopt : std::optional<std::string>(std::move(text));
}

std::vector<fs::path> files_in(const fs::path& folder, std::string_view ending) {
    std::vector<fs::path> files;
    std::error_code ec;
    // An error in opening or advancing ends the loop with what was found so far; for a missing
    // folder that is nothing.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.ends_with(ending) && name.front() != '.' && it->is_regular_file(ec)) {
            files.push_back(it->path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::variant<SheetTemplate, std::string> read_sheet_file(const fs::path& file) {
    const auto text = read_text(file);
    if (!text) {
        return file.string() + ": cannot be read";
    }
    std::string name = file.filename().string();
    // Relies on the path ending in .sheet, as both callers ensure; a shorter name would make the
    // subtraction wrap.
    name.resize(name.size() - sheet_extension.size());
    auto sheet = parse_sheet_template(*text, name);
    if (auto* error = std::get_if<std::string>(&sheet)) {
        return file.string() + ": " + *error;
    }
    return sheet;
}

std::vector<SheetTemplate> glabels_sheets(const SheetFolders& folders) {
    std::vector<SheetTemplate> sheets;
    for (const fs::path& folder : folders.glabels) {
        // Each folder's templates are parsed with that folder's own paper sizes, so these come
        // first.
        const PaperSizes papers =
            read_glabels_paper_sizes(read_text(folder / "paper-sizes.xml").value_or(""));
        for (const fs::path& file : files_in(folder, "-templates.xml")) {
            auto read = read_glabels_templates(read_text(file).value_or(""), papers);
            std::move(read.begin(), read.end(), std::back_inserter(sheets));
        }
    }
    return sheets;
}

}  // namespace

SheetFolders installed_sheet_folders() {
    SheetFolders folders;
    const char* data_home = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // A relative or empty XDG_DATA_HOME is passed over in favour of HOME. With XDG_DATA_HOME=/data
    // the folder is /data/kadrix/sheets; with it unset and HOME=/home/me it is
    // /home/me/.local/share/kadrix/sheets. With neither absolute there is no user folder.
    if (data_home != nullptr && fs::path(data_home).is_absolute()) {
        folders.own.push_back(fs::path(data_home) / "kadrix" / "sheets");
    } else if (home != nullptr && fs::path(home).is_absolute()) {
        folders.own.push_back(fs::path(home) / ".local" / "share" / "kadrix" / "sheets");
    }
    const fs::path executable = running_executable();
    // Tried from the program's own place outward, and the first that is a directory is the only
    // one taken. With share/kadrix/sheets as the sheet folder, /opt/bin/kadrix gives
    // /opt/bin/../share/kadrix/sheets, which lexically_normal() shortens to
    // /opt/share/kadrix/sheets. If none exists, no installation folder is searched.
    for (const fs::path& candidate : {executable.parent_path() / ".." / layout::sheet_dir(),
                                      executable.parent_path() / "../.." / layout::sheet_dir(),
                                      layout::prefix_of(executable) / layout::sheet_dir()}) {
        std::error_code ec;
        if (fs::is_directory(candidate, ec)) {
            folders.own.push_back(candidate.lexically_normal());
            break;
        }
    }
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
                // The name stays free, so a good sheet of that name from a later folder still gets
                // into the list.
                continue;
            }
            auto& found = std::get<SheetTemplate>(sheet);
            // The first sheet of a name stays; the folder order and the sorted files therefore
            // decide between duplicates.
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
        // Keeps the lookup inside the folder: "../x" or ".x" never becomes a path here and can
        // only match a glabels template.
        if (name.find('/') == std::string_view::npos && !name.starts_with('.') &&
            fs::is_regular_file(folder / file_name, ec)) {
            return read_sheet_file(folder / file_name);
        }
    }
    // Reached only when no own folder has the file, so the glabels files are not parsed for a
    // sheet of the user's own.
    for (SheetTemplate& sheet : glabels_sheets(folders)) {
        if (sheet.name == name) {
            return std::move(sheet);
        }
    }
    return "no sheet named \"" + std::string(name) + "\" (kadrix-labels --list-sheets lists them)";
}

}  // namespace kadrix::platform

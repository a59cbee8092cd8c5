// What the command-line renderer is asked to do, read from its arguments.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace kadrix::tools {

struct RenderRequest {
    std::vector<std::filesystem::path> files;          // data files named one by one
    std::optional<std::filesystem::path> from_folder;  // and those of a folder
    std::string pattern = "*.*";                       // that match this DOS pattern
    std::optional<std::filesystem::path> csv;          // and the rows of a table (--table)
    int copies = 1;
    std::filesystem::path output = "labels.pdf";       // one document, "-": standard output
    std::optional<std::filesystem::path> each_folder;  // else one file per record here
    // Overrides of the PC settings' [printer] keys, as their values are written.
    std::vector<std::pair<std::string, std::string>> printer_keys;
    bool calibration = false;  // a calibration page instead of records
    bool list_sheets = false;
    std::string fits;  // with list_sheets: only those that hold this program's labels
    bool help = false;
    bool version = false;
    bool quiet = false;
};

// The request, or an error message for the arguments. Pure.
using ParsedRequest = std::variant<RenderRequest, std::string>;
ParsedRequest parse_render_request(std::span<const std::string_view> arguments);

// The text of --help.
std::string render_usage();

}  // namespace kadrix::tools

/*
 * Finds the includes in source text, resolves each quoted one to a path in the tree and asks the
 * LayerMap whether the includer's layer reaches the layer of that path. check_tree reads the whole
 * tree before it checks anything, because check_source needs the full set of names to tell which
 * file an include means. A failed walk, a refused read and a file without a layer come back as
 * Problems too, so a caller has one list to look at. No state is kept between calls.
 */
#include "tests/layers/include_check.h"

#include <map>
#include <optional>
#include <system_error>
#include <variant>

#include "platform/files/private/read_host_file.h"
#include "platform/visible_text.h"

namespace kadrix::layers {

namespace fs = std::filesystem;

namespace {

// Compared as written with both a file's own path and the text of its first include, so it has to
// be spelled from the top of the tree.
constexpr std::string_view host_guard = "platform/private/host_side.h";
constexpr std::size_t max_source_bytes = 1u << 20;

bool ends_with(std::string_view text, std::string_view end) {
    // The size test comes first because the subtraction is unsigned: for "a" and ".cpp", 1 - 4
    // would wrap and substr would throw.
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

std::string_view skip_blanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    // Text of blanks alone gives an empty view; substr(npos) would throw.
    return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

// The include of one line: `# include "x"` or `#include <x>`, blanks
// allowed around the '#'.
std::optional<Include> include_on(std::string_view line, int number) {
    line = skip_blanks(line);
    if (line.empty() || line.front() != '#') {
        return std::nullopt;
    }
    line = skip_blanks(line.substr(1));
    // substr cuts at the end of a shorter line, so "#if" simply compares unequal and needs no
    // length check.
    if (line.substr(0, 7) != "include") {
        return std::nullopt;
    }
    line = skip_blanks(line.substr(7));
    if (line.empty() || (line.front() != '"' && line.front() != '<')) {
        return std::nullopt;
    }
    const char close = line.front() == '"' ? '"' : '>';
    // The search starts at 1, or an opening quote would be found as its own close. For "b.h" in
    // quotes the close is at 4 and the path is the 3 characters from 1; what follows the close is
    // ignored.
    const std::size_t end = line.find(close, 1);
    if (end == std::string_view::npos) {
        return std::nullopt;
    }
    return Include{number, std::string(line.substr(1, end - 1)), close == '"'};
}

// The file an include names: beside the includer when the tree holds one
// there, else from the top of the tree.
std::string named_file(const std::string& file, const std::string& include,
                       const std::set<std::string>& sources) {
    // From platform/a.cpp, "../menu/b.h" becomes platform/../menu/b.h and then menu/b.h. Without
    // the normalizing it would match no name in `sources` and be taken for a path below platform.
    const std::string beside =
        fs::path(file).parent_path().append(include).lexically_normal().generic_string();
    return sources.count(beside) != 0 ? beside
                                      : fs::path(include).lexically_normal().generic_string();
}

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

std::vector<Problem> check_includes(const LayerMap& map, const Layer& layer,
                                    const std::string& file, const std::vector<Include>& includes,
                                    const std::set<std::string>& sources) {
    std::vector<Problem> problems;
    for (const Include& include : includes) {
        // Includes in angle brackets are not held against the layers, whatever they name.
        if (!include.quoted) {
            continue;
        }
        const std::string target = named_file(file, include.path, sources);
        const Layer* to = map.layer_of(target);
        // Tested before may_include, which takes a reference. Both layers come from the same map,
        // as may_include requires.
        if (to == nullptr) {
            problems.push_back({file, include.line,
                                "includes " + quoted(include.path) + ", which no layer holds"});
        } else if (!map.may_include(layer, *to)) {
            problems.push_back({file, include.line,
                                "layer " + layer.name + " includes " + target + " of layer " +
                                    to->name + ", which it does not use"});
        }
    }
    return problems;
}

bool is_header(std::string_view name) {
    return ends_with(name, ".h") || ends_with(name, ".hpp") || ends_with(name, ".h.in");
}

// Whether the walk leaves the folder out: hidden, or a build tree.
bool passed_over(const fs::directory_entry& folder) {
    // Selects the overload of exists that does not throw; on an error it gives false and the
    // folder is walked.
    std::error_code ec;
    return folder.path().filename().string().front() == '.' ||
           fs::exists(folder.path() / "CMakeCache.txt", ec);
}

using SourceText = std::variant<std::string, platform::HostReadRefusal>;

// The sources below `root`, each with its text or why it was not read; or
// why the tree could not be walked.
std::variant<std::map<std::string, SourceText>, std::string> read_sources(const fs::path& root) {
    // Ordered by name, so the problems come out in the same order whatever order the file system
    // lists its entries in.
    std::map<std::string, SourceText> sources;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        if (it->is_directory(ec)) {
            if (passed_over(*it)) {
                // Has to happen before the loop's increment, which is the step that goes down into
                // the folder.
                it.disable_recursion_pending();
            }
        } else if (is_source_name(it->path().filename().string())) {
            // The key is relative to the root and '/'-separated, the form LayerMap::layer_of
            // compares: with root "src", src/menu/a.cpp is stored as menu/a.cpp.
            sources.emplace(it->path().lexically_relative(root).generic_string(),
                            platform::read_host_file(it->path(), max_source_bytes));
        }
    }
    // An error ends the loop just as the end of the tree does; only `ec` tells them apart. What
    // was read so far is dropped, not checked as if it were the whole tree.
    if (ec) {
        return "cannot be walked: " + ec.message();
    }
    return sources;
}

}  // namespace

std::vector<Include> includes_of(std::string_view text) {
    std::vector<Include> includes;
    int number = 0;
    while (!text.empty()) {
        ++number;
        const std::size_t end = std::min(text.find('\n'), text.size());
        if (auto include = include_on(text.substr(0, end), number)) {
            includes.push_back(std::move(*include));
        }
        // A last line without a newline has end == size, and end + 1 would run past the text. For
        // "a\nb" the steps remove 2 characters, then 1.
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return includes;
}

std::string Problem::text() const {
    return platform::visible_text(file + (line > 0 ? ":" + std::to_string(line) : "") + ": " +
                                  what);
}

bool is_source_name(std::string_view name) {
    return is_header(name) || ends_with(name, ".cpp") || ends_with(name, ".cc") ||
           ends_with(name, ".c");
}

std::vector<Problem> check_source(const LayerMap& map, const std::string& file,
                                  std::string_view text, const std::set<std::string>& sources) {
    const Layer* layer = map.layer_of(file);
    // Without a layer there is nothing to hold the includes against, so this is the file's only
    // problem.
    if (layer == nullptr) {
        return {{file, 0, "is in no layer of layers.txt"}};
    }
    const std::vector<Include> includes = includes_of(text);
    std::vector<Problem> problems = check_includes(map, *layer, file, includes, sources);
    // The guard itself is exempt, as it cannot include itself. Angle includes count here, unlike
    // in check_includes: <vector> ahead of the guard is a problem.
    if (layer->host && is_header(file) && file != host_guard &&
        (includes.empty() || includes.front().path != host_guard)) {
        problems.push_back({file, includes.empty() ? 0 : includes.front().line,
                            "a header of the host layer " + layer->name +
                                " whose first include is not " + quoted(std::string(host_guard))});
    }
    return problems;
}

std::vector<Problem> check_tree(const LayerMap& map, const fs::path& root) {
    const auto read = read_sources(root);
    if (const auto* why = std::get_if<std::string>(&read)) {
        return {{root.string(), 0, *why}};
    }
    const auto& sources = std::get<std::map<std::string, SourceText>>(read);
    // Files that could not be read are in the set as well, since an include may still name them.
    std::set<std::string> names;
    for (const auto& [name, text] : sources) {
        names.insert(name);
    }
    std::vector<Problem> problems;
    for (const auto& [name, text] : sources) {
        if (const auto* refusal = std::get_if<platform::HostReadRefusal>(&text)) {
            problems.push_back({name, 0, refusal->words()});
            continue;
        }
        auto found = check_source(map, name, std::get<std::string>(text), names);
        problems.insert(problems.end(), found.begin(), found.end());
    }
    return problems;
}

}  // namespace kadrix::layers

// Every #include of the source tree held against the layers of layers.txt
// (layer_map.h). An include "x/y.h" names the file beside the one that
// includes it when there is one, as the compiler looks there first, else
// x/y.h from the top of the tree (also a generated file such as
// platform/version.h, which is not in the tree). A problem is a source file
// that no layer holds, an include of a file that no layer holds, an include
// of a layer the file's own does not use, and a header of a host layer whose
// first include is not the host-only guard platform/private/host_side.h.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tests/layers/layer_map.h"

namespace kadrix::layers {

struct Include {
    int line = 0;  // 1-based
    std::string path;
    bool quoted = false;  // "path", not <path>
};

// The #include lines of a source's text, in order.
std::vector<Include> includes_of(std::string_view text);

struct Problem {
    std::string file;  // from the top of the tree
    int line = 0;      // 0: the file as a whole
    std::string what;
    // "file:line: what", with control characters made visible.
    std::string text() const;
};

// The problems of the source `file` (from the top of the tree) with text
// `text`; `sources` are all the tree's source files, for the includes that
// name a file beside the includer.
std::vector<Problem> check_source(const LayerMap& map, const std::string& file,
                                  std::string_view text, const std::set<std::string>& sources);

// Whether a file of this name is a C++ source (.h, .hpp, .cpp, .cc, .c, .h.in).
bool is_source_name(std::string_view name);

// The problems of every source file below `root`, by file name. Hidden
// folders (.git) and build trees (a folder with a CMakeCache.txt) are left
// out; a source that cannot be read, or is larger than 1 MiB, is a problem.
std::vector<Problem> check_tree(const LayerMap& map, const std::filesystem::path& root);

}  // namespace kadrix::layers

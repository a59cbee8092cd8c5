// kadrix-layer-check ROOT: holds every #include of the source tree at ROOT
// against the layers of ROOT/layers.txt (include_check.h). Prints each
// problem and exits 1 when there is one, 2 when layers.txt cannot be read
// or is malformed; 0 and nothing printed when every include keeps to its
// layers.
#include <cstdio>
#include <filesystem>
#include <string>
#include <variant>

#include "platform/files/private/read_host_file.h"
#include "platform/visible_text.h"
#include "tests/layers/include_check.h"
#include "tests/layers/layer_map.h"

namespace {

namespace fs = std::filesystem;
using kadrix::layers::LayerMap;

constexpr std::size_t max_layer_file_bytes = 1u << 16;

int report(const std::string& message) {
    std::fprintf(stderr, "kadrix-layer-check: %s\n",
                 kadrix::platform::visible_text(message).c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        return report("usage: kadrix-layer-check SOURCE-ROOT");
    }
    const fs::path root = argv[1];
    const fs::path file = root / "layers.txt";
    const auto text = kadrix::platform::read_host_file(file, max_layer_file_bytes);
    if (const auto* refusal = std::get_if<kadrix::platform::HostReadRefusal>(&text)) {
        return report(file.string() + " " + refusal->words());
    }
    const auto parsed = LayerMap::parse(std::get<std::string>(text));
    if (const auto* problem = std::get_if<std::string>(&parsed)) {
        return report(file.string() + ": " + *problem);
    }
    const auto problems = kadrix::layers::check_tree(std::get<LayerMap>(parsed), root);
    for (const auto& problem : problems) {
        std::fprintf(stderr, "%s\n", problem.text().c_str());
    }
    if (!problems.empty()) {
        std::fprintf(stderr, "kadrix-layer-check: %zu problem%s with the layers of layers.txt\n",
                     problems.size(), problems.size() == 1 ? "" : "s");
        return 1;
    }
    return 0;
}

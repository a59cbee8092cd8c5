// The layers of layers.txt and the includes they allow. The file lists the
// layers bottom-up, one a line:
//
//   layer NAME holds PATH... [uses NAME...]
//   host  NAME holds PATH... [uses NAME...]
//
// with '#' comments and blank lines. A PATH is a folder or one file, from
// the top of the tree; a path belongs to the layer of the longest PATH that
// equals it or is a folder above it. A layer may include itself, the layers
// it uses and, in turn, what those may include; "uses" names only layers of
// earlier lines ("*": all of them), so no include can go up or round in a
// circle.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kadrix::layers {

struct Layer {
    std::string name;
    bool host = false;                 // the host side: headers carry the host-only guard
    std::vector<std::string> holds;    // folders and files, from the top of the tree
    std::vector<std::size_t> reaches;  // indexes of the layers it may include, itself too
};

class LayerMap {
public:
    // The layers of the file's text, or what is wrong with it ("line 7:
    // ..."): an unknown word, a layer without paths, a name or path given
    // twice, a layer used before its own line.
    static std::variant<LayerMap, std::string> parse(std::string_view text);

    // The layer that holds `path` (relative, '/'-separated); nullptr for
    // none.
    const Layer* layer_of(std::string_view path) const;
    // Whether a file of `from` may include a file of `to`.
    bool may_include(const Layer& from, const Layer& to) const;

    const std::vector<Layer>& layers() const { return m_layers; }

private:
    std::vector<Layer> m_layers;
};

}  // namespace kadrix::layers

/*
 * Turns the text of the layer file into a LayerMap and answers queries on it. The Parser takes the
 * lines in order and works out for each layer the full list of layers it may include, so that
 * may_include is a single search. A layer is known by its position in m_layers: `reaches` stores
 * positions and may_include derives one from an address, so the vector must keep its order after
 * parsing. The first bad line ends the parse with a message.
 */
#include "tests/layers/layer_map.h"

#include <algorithm>
#include <optional>
#include <set>
#include <sstream>
#include <utility>

namespace kadrix::layers {

namespace {

std::vector<std::string> words_of(std::string_view line) {
    std::vector<std::string> words;
    // Extraction skips runs of white space, so the columns of the file may be aligned and a
    // carriage return at the line's end is dropped.
    std::istringstream in{std::string(line)};
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

// A trailing '/' has to be refused because holds() looks for the '/' right after the held path.
bool is_path(const std::string& path) {
    return !path.empty() && path.front() != '/' && path.back() != '/' &&
           path.find("//") == std::string::npos && path.find("..") == std::string::npos;
}

bool holds(const std::string& held, std::string_view path) {
    // The character after the match must be a '/': platform/printer is 16 long, and
    // platform/printerx/a.h has 'x' at index 16, so it is not held.
    return path.size() >= held.size() && path.compare(0, held.size(), held) == 0 &&
           (path.size() == held.size() || path[held.size()] == '/');
}

class Parser {
public:
    std::optional<std::string> line(std::string_view text) {
        const std::vector<std::string> words = words_of(text.substr(0, text.find('#')));
        if (words.empty()) {
            return std::nullopt;
        }
        if (words[0] != "layer" && words[0] != "host") {
            return "starts with \"" + words[0] + "\", not \"layer\" or \"host\"";
        }
        // The size is tested before words[2] is read. "layer a holds" has three words and passes
        // here; the empty list of paths is caught below.
        if (words.size() < 3 || words[2] != "holds") {
            return std::string("reads: layer NAME holds PATH... [uses NAME...]");
        }
        Layer layer{words[1], words[0] == "host", {}, {}};
        if (index_of(layer.name)) {
            return "layer " + layer.name + " is given twice";
        }
        std::size_t i = 3;
        for (; i < words.size() && words[i] != "uses"; ++i) {
            if (!is_path(words[i])) {
                return "\"" + words[i] + "\" is no path from the top of the tree";
            }
            // The set spans all lines so far, but only equal paths clash: a and a/b may belong to
            // different layers.
            if (!m_paths.insert(words[i]).second) {
                return words[i] + " is held twice";
            }
            layer.holds.push_back(words[i]);
        }
        if (layer.holds.empty()) {
            return "layer " + layer.name + " holds nothing";
        }
        // The index this layer gets from the push_back below, which lets it include itself.
        // Nothing may be added to m_layers in between.
        std::set<std::size_t> reaches{m_layers.size()};
        // The increment steps over "uses". Without that word i is already words.size(), and the
        // loop does not run.
        for (++i; i < words.size(); ++i) {
            if (auto problem = add_uses(words[i], reaches)) {
                return problem;
            }
        }
        // A set iterates in ascending order, and may_include's binary search relies on that.
        layer.reaches.assign(reaches.begin(), reaches.end());
        m_layers.push_back(std::move(layer));
        return std::nullopt;
    }

    std::vector<Layer> layers() && { return std::move(m_layers); }

private:
    std::optional<std::size_t> index_of(const std::string& name) const {
        for (std::size_t i = 0; i < m_layers.size(); ++i) {
            if (m_layers[i].name == name) {
                return i;
            }
        }
        return std::nullopt;
    }

    std::optional<std::string> add_uses(const std::string& name, std::set<std::size_t>& reaches) {
        if (name == "*") {
            for (std::size_t i = 0; i < m_layers.size(); ++i) {
                reaches.insert(i);
            }
            return std::nullopt;
        }
        const auto used = index_of(name);
        if (!used) {
            return "uses " + name + ", which is no layer of an earlier line";
        }
        // The used layer's list is already complete, so copying it covers indirect use: if layer 1
        // reaches {0, 1}, a layer 2 that uses it gets {0, 1, 2}.
        reaches.insert(m_layers[*used].reaches.begin(), m_layers[*used].reaches.end());
        return std::nullopt;
    }

    std::vector<Layer> m_layers;
    std::set<std::string> m_paths;
};

}  // namespace

std::variant<LayerMap, std::string> LayerMap::parse(std::string_view text) {
    Parser parser;
    int number = 0;
    while (!text.empty()) {
        // Blank and comment lines count too, so the number matches the file.
        ++number;
        const std::size_t end = std::min(text.find('\n'), text.size());
        if (auto problem = parser.line(text.substr(0, end))) {
            return "line " + std::to_string(number) + ": " + *problem;
        }
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    LayerMap map;
    map.m_layers = std::move(parser).layers();
    return map;
}

const Layer* LayerMap::layer_of(std::string_view path) const {
    const Layer* found = nullptr;
    std::size_t longest = 0;
    for (const Layer& layer : m_layers) {
        for (const std::string& held : layer.holds) {
            // Two held paths of equal length that both hold `path` would be the same string, which
            // the parser refuses, so there are no ties and the order of layers does not matter.
            if (held.size() > longest && holds(held, path)) {
                found = &layer;
                longest = held.size();
            }
        }
    }
    return found;
}

bool LayerMap::may_include(const Layer& from, const Layer& to) const {
    // `to` must be an element of this map's own vector, as layer_of returns it; the address of a
    // copy would give a meaningless index.
    const auto to_index = static_cast<std::size_t>(&to - m_layers.data());
    return std::binary_search(from.reaches.begin(), from.reaches.end(), to_index);
}

}  // namespace kadrix::layers

// Golden files: text a test makes (a screen's rows, its colour planes),
// compared with the file kept beside the test, so that a change shows as a
// plain diff in review. GENERATE=1 in the environment writes the file from
// what the test made instead of comparing (after a change that is meant).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace kadrix::testing {

namespace golden_detail {

inline bool generating() {
    const char* value = std::getenv("GENERATE");
    return value != nullptr && std::string_view(value) == "1";
}

inline std::optional<std::string> read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The first twelve lines that differ, as "line N" with both versions; ""
// when every line is the same.
inline std::string difference(const std::string& golden, const std::string& now) {
    const auto a = lines_of(golden);
    const auto b = lines_of(now);
    std::string out;
    int shown = 0;
    for (std::size_t i = 0; i < std::max(a.size(), b.size()) && shown < 12; ++i) {
        const std::string was = i < a.size() ? a[i] : "<none>";
        const std::string is = i < b.size() ? b[i] : "<none>";
        if (was != is) {
            out.append("line ").append(std::to_string(i + 1));
            out.append("\n  golden: |")
                .append(was)
                .append("|\n  now:    |")
                .append(is)
                .append("|\n");
            ++shown;
        }
    }
    return out;
}

}  // namespace golden_detail

// Expects `now` to be the golden file at `path`, byte for byte; with
// GENERATE=1 writes it there instead.
inline void expect_golden_file(const std::filesystem::path& path, const std::string& now) {
    if (golden_detail::generating()) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << now;
        return;
    }
    const auto golden = golden_detail::read_text(path);
    ASSERT_TRUE(golden.has_value()) << path << " is missing: run the test with GENERATE=1";
    if (*golden != now) {
        const std::string lines = golden_detail::difference(*golden, now);
        ADD_FAILURE() << path.string()
                      << " differs (GENERATE=1 rewrites it if the change is meant)\n"
                      << (lines.empty() ? "in its line ends or its last line end\n" : lines);
    }
}

}  // namespace kadrix::testing

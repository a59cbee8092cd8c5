// Helpers for the drive tests: host files and folder trees, and catching a
// failure's code.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>

#include "platform/failure.h"

namespace kadrix::platform::testing {

inline void write_host_file(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string read_host_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every path below `base`, relative to it, symbolic links not followed.
inline std::set<std::string> host_tree(const std::filesystem::path& base) {
    std::set<std::string> tree;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(base)) {
        tree.insert(std::filesystem::relative(entry.path(), base).string());
    }
    return tree;
}

// The code of the Failure that `operation` throws, nothing if it succeeds.
template <typename Operation>
std::optional<FailureCode> failure_of(Operation&& operation) {
    try {
        operation();
    } catch (const Failure& failure) {
        return failure.code();
    }
    return std::nullopt;
}

}  // namespace kadrix::platform::testing

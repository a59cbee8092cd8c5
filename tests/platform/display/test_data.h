// Fixture libraries and scratch folders for the display tests.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace kadrix::test {

// tests/platform/display/libraries: TESTLIB (FULL, BOX, 003), SECOND (003) and
// BROKEN (files that each break one rule of the format).
inline std::filesystem::path fixture_libraries() {
    const char* from_env = std::getenv("KADRIX_TEST_DATA");
    const std::filesystem::path base = from_env != nullptr ? from_env : KADRIX_DISPLAY_TEST_DATA;
    return base / "libraries";
}

// A fresh empty folder, removed with everything in it at the end of scope.
class TempDir {
public:
    TempDir() {
        std::random_device seed;
        m_path = std::filesystem::temp_directory_path() /
                 ("kadrix-display-" + std::to_string(seed()) + std::to_string(seed()));
        std::filesystem::create_directories(m_path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

}  // namespace kadrix::test

// Where the artwork tests find the libraries (the source tree, as reviewed)
// and their golden renderings.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/display/screen_file.h"

namespace kadrix::test {

inline std::filesystem::path library_source_root() {
    return KADRIX_LIBRARY_SOURCE_DIR;
}

// tests/libraries/golden, from the test's data folder.
inline std::filesystem::path golden_root() {
    const char* from_env = std::getenv("KADRIX_TEST_DATA");
    const std::filesystem::path base = from_env != nullptr ? from_env : KADRIX_ARTWORK_TEST_DATA;
    return base / "golden";
}

inline std::filesystem::path screen_path(std::string_view library, std::string_view screen) {
    return library_source_root() / std::string(library) / (std::string(screen) + ".screen");
}

inline platform::ScreenFileResult load_screen(std::string_view library, std::string_view screen) {
    return platform::read_screen_file(screen_path(library, screen));
}

// The picture, or nothing when the file is missing or malformed (the test
// that loads every screen reports why).
inline std::optional<platform::ScreenImage> load_image(std::string_view library,
                                                       std::string_view screen) {
    auto result = load_screen(library, screen);
    if (!result.ok()) {
        return std::nullopt;
    }
    return result.file->image;
}

}  // namespace kadrix::test

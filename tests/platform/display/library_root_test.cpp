/*
 * Builds small folder trees under a scratch prefix and asks find_library_root_for which library
 * folder belongs to a program path. The program files are never created, so the answer rests on
 * the path and on the folders that exist.
 */
#include "platform/display/library_root.h"

#include <gtest/gtest.h>

#include <fstream>

#include "test_data.h"

namespace kadrix::platform {
namespace {

namespace fs = std::filesystem;

TEST(LibraryRoot, IsFoundFromBothProgramFolders) {
    const test::TempDir prefix;
    const fs::path libraries = prefix.path() / KADRIX_LIBRARY_SUBDIR;
    fs::create_directories(libraries);
    for (const char* executable : {"bin/KADRIX", "libexec/kadrix/350"}) {
        const auto root = find_library_root_for(prefix.path() / executable);
        ASSERT_TRUE(root.has_value()) << executable;
        // Paths compare by their text, so the expected side is normalised to match the root
        // returned.
        EXPECT_EQ(*root, libraries.lexically_normal()) << executable;
    }
}

TEST(LibraryRoot, TheNearerFolderWins) {
    const test::TempDir prefix;
    fs::create_directories(prefix.path() / KADRIX_LIBRARY_SUBDIR);
    // Both candidates exist: for libexec/kadrix/350 the one under libexec is one level nearer than
    // the one under the prefix.
    fs::create_directories(prefix.path() / "libexec" / KADRIX_LIBRARY_SUBDIR);
    const auto root = find_library_root_for(prefix.path() / "libexec/kadrix/350");
    ASSERT_TRUE(root.has_value());
    EXPECT_EQ(*root, (prefix.path() / "libexec" / KADRIX_LIBRARY_SUBDIR).lexically_normal());
}

TEST(LibraryRoot, IsNothingWhenNoFolderExists) {
    const test::TempDir prefix;
    EXPECT_FALSE(find_library_root_for(prefix.path() / "bin/KADRIX").has_value());

    // A file of that name is not a library root.
    const fs::path file = prefix.path() / KADRIX_LIBRARY_SUBDIR;
    fs::create_directories(file.parent_path());
    std::ofstream{file} << "not a folder";
    EXPECT_FALSE(find_library_root_for(prefix.path() / "bin/KADRIX").has_value());
}

}  // namespace
}  // namespace kadrix::platform

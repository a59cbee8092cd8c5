// Resolving DOS paths against the current drive and per-drive current
// directories, and splitting listing patterns.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/files/dos_path.h"

namespace kadrix::platform {
namespace {

// Resolves DOS path texts to full drive paths and cuts listing specs into directory and pattern,
// working from texts alone with no drive object set up. Each row of a table goes through one call
// and is compared as text, or as a refusal where no result is expected. The current directories
// are a plain map from drive letter to a list of DosName, which names() builds. It dereferences
// each parse result unchecked, so its texts must be valid DOS names.
std::vector<DosName> names(std::initializer_list<const char*> texts) {
    std::vector<DosName> out;
    for (const char* text : texts) {
        out.push_back(*DosName::parse(text));
    }
    return out;
}

// The use is part of the question: "B:" as a directory means the drive's current directory, but as
// a file it is refused because it names none.
struct PathCase {
    std::string text;
    PathUse use;
    char current_drive;
    std::optional<std::string> resolved;  // nothing: bad file name
};

TEST(DosPath, ResolvesAgainstEachDrivesCurrentDirectory) {
    // B is two levels deep, so "B:..\.." still reaches the root and a third ".." is refused; C is
    // at its root, where the first ".." already fails. Z has no entry, and "Z:X" resolves from the
    // root.
    const CurrentDirectories current = {{'B', names({"SLIDES", "SUB"})}, {'C', {}}};
    const auto dir = PathUse::directory;
    const auto file = PathUse::file;
    // Seven levels of nine characters make 63, backslashes included. An eighth directory is
    // refused at 72, while a file name such as ABCDEFGH.TXT may still follow the seven levels, at
    // 76.
    const std::string seven_levels =
        "\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH";
    const PathCase cases[] = {
        // absolute and relative directories
        {"B:\\SLIDES", dir, 'C', "B:\\SLIDES"},
        {"b:\\slides\\", dir, 'C', "B:\\SLIDES"},
        {"B:\\", dir, 'C', "B:\\"},
        {"B:", dir, 'C', "B:\\SLIDES\\SUB"},
        {"B:X", dir, 'C', "B:\\SLIDES\\SUB\\X"},
        {"B:.", dir, 'C', "B:\\SLIDES\\SUB"},
        {"B:..", dir, 'C', "B:\\SLIDES"},
        {"B:..\\..", dir, 'C', "B:\\"},
        {"B:..\\OTHER", dir, 'C', "B:\\SLIDES\\OTHER"},
        {"\\X", dir, 'C', "C:\\X"},
        {"\\X", dir, 'B', "B:\\X"},
        {"..", dir, 'B', "B:\\SLIDES"},
        {"", dir, 'B', "B:\\SLIDES\\SUB"},
        {"Z:X", dir, 'C', "Z:\\X"},  // whether Z has a folder is the drives' matter
        {"B:\\SLIDES\\..\\..", dir, 'C', std::nullopt},
        {"..", dir, 'C', std::nullopt},
        {"B:..\\..\\..", dir, 'B', std::nullopt},
        // files
        {"B:00000017.350", file, 'C', "B:\\SLIDES\\SUB\\00000017.350"},
        {"CONFIG.DRV", file, 'C', "C:\\CONFIG.DRV"},
        {"CONFIG.DRV", file, 'B', "B:\\SLIDES\\SUB\\CONFIG.DRV"},
        {"B:\\SLIDES\\..\\X.TXT", file, 'C', "B:\\X.TXT"},
        {"b:intal", file, 'C', "B:\\SLIDES\\SUB\\INTAL"},
        {"B:\\", file, 'C', std::nullopt},
        {"B:", file, 'C', std::nullopt},
        {"B:SUB\\", file, 'C', std::nullopt},
        {"B:..", file, 'C', std::nullopt},
        {"B:X\\.", file, 'C', std::nullopt},
        {"..\\..\\X", file, 'C', std::nullopt},
        // separators and colons
        {"B:\\SLIDES\\\\", dir, 'C', std::nullopt},
        {"B:\\\\SLIDES", dir, 'C', std::nullopt},
        {"\\\\SERVER\\SHARE", dir, 'C', std::nullopt},
        {"\\\\", dir, 'C', std::nullopt},  // the root's separator doubled
        {"B:\\\\", dir, 'C', std::nullopt},
        {"A/B", file, 'C', std::nullopt},
        {"/ETC", dir, 'C', std::nullopt},
        {"1:X", file, 'C', std::nullopt},
        {":X", file, 'C', std::nullopt},
        {"BB:X", file, 'C', std::nullopt},
        {"B:X:Y", file, 'C', std::nullopt},
        {"B::X", file, 'C', std::nullopt},
        // lengths
        {seven_levels, dir, 'C', "C:" + seven_levels},
        {seven_levels + "\\ABCDEFGH.TXT", file, 'C', "C:" + seven_levels + "\\ABCDEFGH.TXT"},
        {seven_levels + "\\ABCDEFGH", dir, 'C', std::nullopt},
        {std::string(300, 'A'), file, 'C', std::nullopt},
    };
    for (const auto& c : cases) {
        auto path = resolve_dos_path(c.text, c.use, c.current_drive, current);
        if (c.resolved) {
            // The assertion leaves the test on a refusal, so the next line never dereferences an
            // empty result.
            ASSERT_TRUE(path.has_value()) << c.text;
            EXPECT_EQ(path->text(), *c.resolved) << c.text;
        } else {
            // The streamed text is evaluated only when the check fails, which is when the path has
            // a value.
            EXPECT_FALSE(path.has_value()) << c.text << " gave " << path->text();
        }
    }
}

TEST(DosPath, SplitsListingSpecsAtTheLastBackslash) {
    struct Case {
        const char* text;
        const char* directory;
        const char* pattern;
    };
    // A root keeps its backslash, since "B:" alone would mean the current directory of B. Without
    // a backslash the cut comes after the colon, and with neither the directory is empty.
    const Case cases[] = {
        {"B:*.*", "B:", "*.*"},
        {"B:*.350", "B:", "*.350"},
        {"*.*", "", "*.*"},
        {"B:\\*.*", "B:\\", "*.*"},
        {"\\*.*", "\\", "*.*"},
        {"B:", "B:", ""},
        {"B:\\SLIDES\\*.350", "B:\\SLIDES", "*.350"},
        {"SUB\\*.*", "SUB", "*.*"},
    };
    for (const auto& c : cases) {
        auto listing = split_listing_spec(c.text);
        EXPECT_EQ(listing.directory, c.directory) << c.text;
        EXPECT_EQ(listing.pattern, c.pattern) << c.text;
    }
}

}  // namespace
}  // namespace kadrix::platform

// Small files of the host read whole (the settings file, sheets, screen
// files, the sheet positions): only a regular file within its bound is read, and a name swapped
// for a FIFO while it is opened never stops the reader.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include "platform/display/screen_file.h"
#include "platform/files/private/read_host_file.h"
#include "platform/printer/private/sheet_catalogue.h"
#include "platform/printer/private/sheet_position_file.h"
#include "platform/settings/private/settings_file.h"
#include "tests/support/pc_test_support.h"

namespace kadrix::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::TempFolder;
using Kind = HostReadRefusal::Kind;

constexpr std::size_t bound = 4096;

TEST(HostFileReading, OnlyARegularFileWithinItsBoundIsRead) {
    const TempFolder dir;
    test::write_file(dir / "plain", "text\n");
    test::write_file(dir / "full", std::string(bound, 'x'));
    test::write_file(dir / "over", std::string(bound + 1, 'x'));
    fs::create_symlink(dir / "plain", dir / "link");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);  // nobody writes to it
    const struct {
        fs::path path;
        std::variant<std::string, Kind> read;
        std::string words;  // of a refusal
    } cases[] = {
        {dir / "plain", "text\n", ""},
        {dir / "link", "text\n", ""},  // the user named it
        {dir / "full", std::string(bound, 'x'), ""},
        {dir / "over", Kind::too_large, "is larger than 4 KiB"},
        {dir / "missing", Kind::missing, "does not exist"},
        {dir / "plain" / "below", Kind::missing, "does not exist"},
        {dir.path(), Kind::not_regular, "is not a plain file (a directory, a FIFO or a device)"},
        {dir / "fifo", Kind::not_regular, "is not a plain file (a directory, a FIFO or a device)"},
        {"/dev/zero", Kind::not_regular, "is not a plain file (a directory, a FIFO or a device)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto read = read_host_file(c.path, bound);
        if (const auto* text = std::get_if<std::string>(&c.read)) {
            ASSERT_TRUE(std::holds_alternative<std::string>(read));
            EXPECT_EQ(std::get<std::string>(read), *text);
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<HostReadRefusal>(read));
        EXPECT_EQ(std::get<HostReadRefusal>(read).kind, std::get<Kind>(c.read));
        EXPECT_EQ(std::get<HostReadRefusal>(read).words(), c.words);
    }
}

// A file of the system's own making: a link under its name is refused, also
// a dangling one, and the rest is read as for any file.
TEST(HostFileReading, WithLinksRefusedALinkIsNeverFollowed) {
    const TempFolder dir;
    test::write_file(dir / "plain", "text\n");
    fs::create_symlink(dir / "plain", dir / "link");
    fs::create_symlink(dir / "nowhere", dir / "dangling");
    fs::create_directories(dir / "folder");
    test::write_file(dir / "folder" / "inside", "inside\n");
    fs::create_symlink(dir / "folder", dir / "folder-link");
    const struct {
        fs::path path;
        std::variant<std::string, Kind> read;
    } cases[] = {
        {dir / "plain", "text\n"},
        {dir / "link", Kind::link},
        {dir / "dangling", Kind::link},
        {dir / "missing", Kind::missing},
        {dir / "folder-link" / "inside", "inside\n"},  // only the file's own name counts
        {dir / "folder", Kind::not_regular},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto read = read_host_file(c.path, bound, HostLinks::refused);
        if (const auto* text = std::get_if<std::string>(&c.read)) {
            ASSERT_TRUE(std::holds_alternative<std::string>(read));
            EXPECT_EQ(std::get<std::string>(read), *text);
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<HostReadRefusal>(read));
        EXPECT_EQ(std::get<HostReadRefusal>(read).kind, std::get<Kind>(c.read));
    }
    EXPECT_EQ((HostReadRefusal{Kind::link, 0, bound}.words()), "is a symbolic link");
}

// A name that a thread keeps exchanging between a regular file and a FIFO
// that nobody writes to, as someone sharing the folder could: a reader that
// opens it while it is the FIFO, and waits for a writer, waits for ever.
class SwappingName {
public:
    SwappingName(const fs::path& name, const std::string& text)
        : m_name(name), m_spare(name.string() + ".spare") {
        test::write_file(m_name, text);
        EXPECT_EQ(::mkfifo(m_spare.c_str(), 0600), 0);
        m_thread = std::thread([this] {
            while (!m_stop) {
                ::renameat2(AT_FDCWD, m_name.c_str(), AT_FDCWD, m_spare.c_str(), RENAME_EXCHANGE);
                std::this_thread::yield();
            }
        });
    }
    ~SwappingName() {
        m_stop = true;
        m_thread.join();
        release();
    }
    SwappingName(const SwappingName&) = delete;
    SwappingName& operator=(const SwappingName&) = delete;

    // Opens the FIFO, wherever it is, for a moment for writing: a reader
    // left waiting on it goes on and reads its end.
    void release() const {
        for (const fs::path& path : {m_name, m_spare}) {
            const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }

private:
    fs::path m_name;
    fs::path m_spare;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

TEST(HostFileReading, ANameSwappedForAFifoNeverStopsAReader) {
    const TempFolder dir;
    fs::create_directories(dir / "sheets");
    const std::string sheet =
        "page = 100mm 50mm\nlabel = 40mm 30mm\ngrid = 2 1\npitch = 45mm 30mm\nmargins = 5mm 10mm\n";
    const struct {
        const char* what;
        fs::path name;
        std::string text;
        std::function<void(const fs::path&)> read;
    } readers[] = {
        {"the settings file", dir / "pc.conf", "[sound]\nspeaker = off\n",
         [](const fs::path& file) {
             SettingsPlaces places;
             places.settings_file = file;
             load_pc_settings(places);
         }},
        {"a sheet", dir / "sheets" / "mine.sheet", sheet,
         [&dir](const fs::path&) {
             find_sheet(SheetFolders{{dir / "sheets"}, {}}, "mine");
         }},
        {"a screen file", dir / "BOX.screen", "[legend]\n",
         [](const fs::path& file) { read_screen_file(file); }},
        {"the sheet positions", dir / "sheet-positions", "letter-80 3\n",
         [](const fs::path& file) { SheetPositionFile(file).keep("letter-80", 4); }},
    };
    constexpr int reads = 300;
    for (const auto& r : readers) {
        SCOPED_TRACE(r.what);
        const SwappingName swapping(r.name, r.text);
        auto done = std::async(std::launch::async, [&r] {
            for (int i = 0; i < reads; ++i) {
                r.read(r.name);
            }
        });
        // A reader that waits is let go, so that the test ends and says so.
        if (done.wait_for(10s) != std::future_status::ready) {
            ADD_FAILURE() << "a read waited on the FIFO";
            while (done.wait_for(10ms) != std::future_status::ready) {
                swapping.release();
            }
        }
        done.get();
    }
}

}  // namespace
}  // namespace kadrix::platform

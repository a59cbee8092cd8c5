// Helpers of the PC tests: a temporary folder, whole-file reads, the helper
// scripts shipped beside the tests, and checks that no child and no process
// group is left.
#pragma once

#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

namespace kadrix::test {

class TempFolder {
public:
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kadrix-pc-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

inline std::string read_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_file(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// A script shipped in tests/platform/printer/.
inline std::string test_script(const char* name) {
    const char* dir = std::getenv("KADRIX_TEST_DATA");
    return (std::filesystem::path(dir != nullptr ? dir : ".") / name).string();
}

// True when this process has no child left, running or unreaped.
inline bool no_child_left() {
    return ::waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

// Whether the process `pid` runs (a zombie does not).
inline bool process_alive(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text) || text.rfind(')') == std::string::npos) {
        return false;
    }
    std::istringstream rest(text.substr(text.rfind(')') + 1));
    std::string state;
    rest >> state;
    return state != "Z" && state != "X";
}

// Whether a process of the group `pgid` is alive anywhere (a zombie is not).
inline bool group_alive(pid_t pgid) {
    DIR* proc = ::opendir("/proc");
    bool alive = false;
    while (const dirent* entry = proc != nullptr && !alive ? ::readdir(proc) : nullptr) {
        std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
        std::string text;
        if (!std::getline(stat, text) || text.rfind(')') == std::string::npos) {
            continue;
        }
        std::istringstream rest(text.substr(text.rfind(')') + 1));
        std::string state;
        pid_t ppid = 0;
        pid_t group = 0;
        rest >> state >> ppid >> group;
        alive = group == pgid && state != "Z" && state != "X";
    }
    if (proc != nullptr) {
        ::closedir(proc);
    }
    return alive;
}

// Polls for a killed group to be gone, for at most 10 s.
inline bool group_ends_soon(pid_t pgid) {
    using namespace std::chrono_literals;
    for (int i = 0; i < 500 && group_alive(pgid); ++i) {
        std::this_thread::sleep_for(20ms);
    }
    return !group_alive(pgid);
}

// Every byte value once, 0 to 255.
inline std::string every_byte() {
    std::string bytes;
    for (int b = 0; b < 256; ++b) {
        bytes.push_back(static_cast<char>(b));
    }
    return bytes;
}

// One print run as the label programs send it: condensed print on, two
// lines with code page 437 letters, condensed print off.
inline std::string label_run() {
    return "\x0F"
           "00000017 - A\r\n"
           "Caf\x82 \x9A\xE1\r\n"
           "\r\n"
           "\x12";
}

}  // namespace kadrix::test

// The real executables in a pseudo-terminal, started in a fresh start folder
// with their own PC settings and printer file, for the end-to-end tests and
// the benchmarks of the whole system.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/platform/terminal/pty_session.h"

namespace kadrix::testing {

// A start folder (drive C:) and XDG folders of its own; the working
// directory and environment of this test process point at them while it
// lives, so the programs started from it find them.
class SystemFolders {
public:
    SystemFolders() {
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "kadrix-system-XXXXXX").string();
        // The programs name folders as the system resolves them, so the
        // tests compare with the resolved folder (TMPDIR may be a link).
        m_base = std::filesystem::canonical(::mkdtemp(tmpl.data()));
        std::filesystem::create_directories(start());
        ::setenv("XDG_CONFIG_HOME", (m_base / "config").c_str(), 1);
        // The machine's own /etc/xdg/kadrix/pc.conf must not count.
        ::setenv("XDG_CONFIG_DIRS", (m_base / "system-config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (m_base / "data").c_str(), 1);
        ::setenv("XDG_STATE_HOME", (m_base / "state").c_str(), 1);
        ::unsetenv("KADRIX_HANDOVER");
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(start());
    }
    ~SystemFolders() {
        std::error_code ec;
        std::filesystem::current_path(m_previous, ec);
        std::filesystem::remove_all(m_base, ec);
    }
    SystemFolders(const SystemFolders&) = delete;
    SystemFolders& operator=(const SystemFolders&) = delete;

    std::filesystem::path start() const { return m_base / "start"; }
    std::filesystem::path printer_file() const {
        return m_base / "data" / "kadrix" / "printer.prn";
    }
    std::filesystem::path settings_file() const { return m_base / "config" / "kadrix" / "pc.conf"; }
    // The settings file every user of the machine shares.
    std::filesystem::path system_settings_file() const {
        return m_base / "system-config" / "kadrix" / "pc.conf";
    }

    std::filesystem::path printer_log() const {
        return m_base / "state" / "kadrix" / "printer.log";
    }

private:
    std::filesystem::path m_base;
    std::filesystem::path m_previous;
};

// True when some row of the screen holds `text`.
inline bool screen_shows(const PtySession& s, std::string_view text) {
    for (int row = 1; row <= 25; ++row) {
        if (s.text(row, 1, 80).find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

inline bool wait_for_screen(PtySession& s, std::string_view text,
                            std::chrono::milliseconds timeout = 5s) {
    return s.wait_for([&] { return screen_shows(s, text); }, timeout);
}

}  // namespace kadrix::testing

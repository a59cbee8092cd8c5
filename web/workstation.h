// A user's workstation on the server: the folders under the server's state
// folder that a user's KADRIX sees as its own PC, and the environment it is
// started with.
//
//   STATE/users/NAME/start    drive C:, the start folder (CONFIG.DRV)
//   STATE/users/NAME/config   XDG_CONFIG_HOME (kadrix/pc.conf, made by the server)
//   STATE/users/NAME/state    XDG_STATE_HOME (the printer log)
//   STATE/users/NAME/data     XDG_DATA_HOME (the default printer file, own sheets)
//   STATE/users/NAME/labels   the runs printed in the browser
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "web/session_settings.h"

namespace kadrix::web {

class Workstation {
public:
    Workstation(const std::filesystem::path& state_folder, const std::string& user);

    const std::string& user() const { return m_user; }
    const std::filesystem::path& home() const { return m_home; }
    std::filesystem::path start() const { return m_home / "start"; }
    std::filesystem::path config() const { return m_home / "config"; }
    std::filesystem::path state() const { return m_home / "state"; }
    std::filesystem::path data() const { return m_home / "data"; }
    std::filesystem::path labels() const { return m_home / "labels"; }
    std::filesystem::path settings_file() const { return config() / "kadrix" / "pc.conf"; }

    // Makes the folders that are missing and writes the settings file from
    // the admin's text (through the one output primitive). Throws
    // std::runtime_error with what failed.
    void prepare(std::string_view admin_settings, SessionPrinter printer) const;

    // KADRIX's environment, NAME=VALUE: a terminal xterm.js draws, UTF-8,
    // the folders above, and nothing of the server's own environment.
    std::vector<std::string> environment() const;

private:
    std::string m_user;
    std::filesystem::path m_home;
};

}  // namespace kadrix::web

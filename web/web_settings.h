// What kadrix-web is told: its configuration file (/etc/kadrix/web.conf,
// KEY = VALUE lines with the options' names) and then its command line,
// which wins. Everything has a default that works for one admin trying it
// on their own machine.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "web/session_settings.h"

namespace kadrix::web {

struct WebSettings {
    std::string listen = "127.0.0.1";
    unsigned short port = 8470;  // 0: any free port, said in the log
    std::filesystem::path state = "/var/lib/kadrix-web";
    std::filesystem::path users = "/etc/kadrix/web-users";
    // The admin's PC settings for every session; a file that is missing is
    // none (each workstation's own start folder and the default printer).
    std::filesystem::path pc_settings = "/etc/kadrix/web-pc.conf";
    std::filesystem::path assets;  // empty: share/kadrix/web of the installation
    std::filesystem::path font = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
    std::filesystem::path kadrix;  // empty: KADRIX of the installation
    SessionPrinter printer = SessionPrinter::browser;
    int sessions = 32;
    int idle_seconds = 30 * 60;
    std::size_t message_bytes = 64 * 1024UL;
    std::size_t queue_bytes = 256 * 1024UL;
    // The origins the page may be loaded from; none: the Host it was sent to.
    std::vector<std::string> origins;
    // The page reaches the server over TLS (a proxy in front): the cookie
    // is Secure and the origin https.
    bool secure = false;
};

// What the command line asks for.
struct WebCommand {
    enum class Kind { serve, add_user, help, version, bad };
    Kind kind = Kind::serve;
    WebSettings settings;
    std::string user;   // for add_user
    std::string error;  // for bad: one line
};

// The settings of `config_text` (the file's name for messages in
// `config_name`) under the options of `args` (argv without the program's
// name): --config FILE names another file, which the caller reads and hands
// in through `read_config`. Errors name the line or option.
WebCommand parse_web_command(const std::vector<std::string>& args,
                             std::string (*read_config)(const std::filesystem::path&,
                                                        std::string& error));

// The help text of --help.
extern const char* const web_help_text;

}  // namespace kadrix::web

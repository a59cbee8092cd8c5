// One table of settings, read from the file and the command line alike.
#include "web/web_settings.h"

#include <charconv>
#include <functional>

namespace kadrix::web {

namespace {

using Setter = std::function<bool(WebSettings&, const std::string&)>;

// Turns the configuration file and the command line into one WebSettings. A SettingDef pairs a
// name with a function that checks a value and stores it, so port = 80 in the file and --port 80
// as an option pass the same check. parse_web_command() applies the file first and the options
// after it to the same object, which is why an option overrides the file, except that origins add
// up. A refusal gives up the whole command: bad() returns a fresh one with only the error, so
// half-applied settings go nowhere.
struct SettingDef {
    const char* name;
    bool takes_value;
    Setter set;
};

// The whole text must be the number: 80x is refused, as are an empty text, a leading space and a
// value too large for long. A number outside the range still lands in out, so callers use it only
// after true.
bool number_in(const std::string& text, long low, long high, long& out) {
    const char* end = text.data() + text.size();
    const auto [at, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc{} && at == end && out >= low && out <= high;
}

// The limits are checked on a long before the cast, so high must fit the field: 65535 for the
// unsigned short of port.
template <typename Field>
Setter number_setter(Field WebSettings::*field, long low, long high) {
    return [field, low, high](WebSettings& s, const std::string& v) {
        long n = 0;
        if (!number_in(v, low, high, n)) {
            return false;
        }
        s.*field = static_cast<Field>(n);
        return true;
    };
}

Setter path_setter(std::filesystem::path WebSettings::*field) {
    return [field](WebSettings& s, const std::string& v) {
        if (v.empty()) {
            return false;
        }
        s.*field = v;
        return true;
    };
}

// Built on the first call and kept until the program ends, so the pointers find_def() hands out
// stay valid.
const std::vector<SettingDef>& setting_defs() {
    static const std::vector<SettingDef> defs = {
        {"listen", true,
         [](WebSettings& s, const std::string& v) {
             s.listen = v;
             return !v.empty();
         }},
        {"port", true, number_setter(&WebSettings::port, 0, 65535)},
        {"state", true, path_setter(&WebSettings::state)},
        {"users", true, path_setter(&WebSettings::users)},
        {"pc-settings", true, path_setter(&WebSettings::pc_settings)},
        {"assets", true, path_setter(&WebSettings::assets)},
        {"font", true, path_setter(&WebSettings::font)},
        {"kadrix", true, path_setter(&WebSettings::kadrix)},
        {"printer", true,
         [](WebSettings& s, const std::string& v) {
             if (v != "browser" && v != "settings") {
                 return false;
             }
             s.printer = v == "browser" ? SessionPrinter::browser : SessionPrinter::settings;
             return true;
         }},
        {"sessions", true, number_setter(&WebSettings::sessions, 1, 1024)},
        {"idle-minutes", true,
         [](WebSettings& s, const std::string& v) {
             long n = 0;
             if (!number_in(v, 1, 24L * 60, n)) {
                 return false;
             }
             // Both idle settings write this one field, so the one applied later wins. 45 minutes
             // become 2700 seconds, and the limit of 1440 minutes equals the 86400 seconds allowed
             // below.
             s.idle_seconds = static_cast<int>(n * 60);
             return true;
         }},
        {"idle-seconds", true, number_setter(&WebSettings::idle_seconds, 1, 24L * 60 * 60)},
        {"message-bytes", true, number_setter(&WebSettings::message_bytes, 256, 16 << 20)},
        {"queue-bytes", true, number_setter(&WebSettings::queue_bytes, 4096, 64 << 20)},
        {"origin", true,
         [](WebSettings& s, const std::string& v) {
             // Each use adds to the list, so origins from the file stay beside those of the
             // command line.
             s.origins.push_back(v);
             return v.starts_with("http://") || v.starts_with("https://");
         }},
        {"secure", false,
         [](WebSettings& s, const std::string& v) {
             // Only the file reaches this setter. On the command line --secure takes no value and
             // is handled before the table is searched, so there it can only switch the setting
             // on.
             if (v != "yes" && v != "no") {
                 return false;
             }
             s.secure = v == "yes";
             return true;
         }},
    };
    return defs;
}

const SettingDef* find_def(const std::string& name) {
    for (const SettingDef& def : setting_defs()) {
        if (name == def.name) {
            return &def;
        }
    }
    return nullptr;
}

std::string trimmed(const std::string& text) {
    // \r counts as blank, so a file with Windows line ends reads the same.
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The file's settings into `settings`; false with `error` naming the line.
bool apply_config(const std::string& text, const std::string& name, WebSettings& settings,
                  std::string& error) {
    std::size_t start = 0;
    for (int number = 1; start < text.size(); ++number) {
        auto end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string line = trimmed(text.substr(start, end - start));
        start = end + 1;
        // A # starts a comment only at the head of a line: port = 80 # web has the value 80 # web
        // and is refused. Skipped lines still count towards the line number in messages.
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const auto equals = line.find('=');
        // Without an = the whole line becomes the key, so port alone is reported as a bad value,
        // but prot as an unknown setting. Only the first = splits; later ones belong to the value.
        const std::string key = trimmed(line.substr(0, equals));
        const SettingDef* def = find_def(key);
        const std::string value =
            equals == std::string::npos ? std::string{} : trimmed(line.substr(equals + 1));
        if (def == nullptr || equals == std::string::npos || !def->set(settings, value)) {
            error = name + ", line " + std::to_string(number) +
                    (def == nullptr ? ": unknown setting" : ": a bad value") +
                    " (kadrix-web --help tells the settings)";
            return false;
        }
    }
    return true;
}

WebCommand bad(std::string error) {
    WebCommand command;
    command.kind = WebCommand::Kind::bad;
    command.error = std::move(error);
    return command;
}

// The file --config names (or the default one, which may be missing).
bool read_named_config(const std::vector<std::string>& args,
                       std::string (*read_config)(const std::filesystem::path&, std::string&),
                       WebSettings& settings, std::string& error) {
    std::filesystem::path config = "/etc/kadrix/web.conf";
    bool named = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Wins over a --config before or after it, since the file is read only after the loop. Of
        // several --config the last one counts.
        if (args[i] == "--no-config") {
            return true;
        }
        if (args[i] == "--config" && i + 1 < args.size()) {
            config = args[i + 1];
            named = true;
        }
    }
    std::string read_error;
    const std::string text = read_config(config, read_error);
    // The word missing is an agreement with read_config: it is forgiven for the default path, but
    // not for a file named with --config. Other errors are reported for both.
    if (!read_error.empty() && (named || read_error != "missing")) {
        error = config.string() + " " + read_error;
        return false;
    }
    return apply_config(text, config.string(), settings, error);
}

}  // namespace

WebCommand parse_web_command(const std::vector<std::string>& args,
                             std::string (*read_config)(const std::filesystem::path&,
                                                        std::string&)) {
    // Recognized only as the first argument, and answered before the file is read, so a broken
    // configuration does not stand in the way of the help.
    if (!args.empty() && (args[0] == "--help" || args[0] == "--version")) {
        WebCommand command;
        command.kind = args[0] == "--help" ? WebCommand::Kind::help : WebCommand::Kind::version;
        return command;
    }
    WebCommand command;
    std::string error;
    if (!read_named_config(args, read_config, command.settings, error)) {
        return bad(error);
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool has_value = i + 1 < args.size();
        if (arg == "--config" && has_value) {
            ++i;
        } else if (arg == "--no-config") {
            continue;
        } else if (arg == "--add-user" && has_value) {
            // The loop goes on, so --users may still follow and choose the file. The name is not
            // checked here; set_user_password() refuses a bad one.
            command.kind = WebCommand::Kind::add_user;
            command.user = args[++i];
        } else if (arg == "--secure") {
            command.settings.secure = true;
        } else if (const SettingDef* def =
                       arg.starts_with("--") ? find_def(arg.substr(2)) : nullptr;
                   def != nullptr && def->takes_value && has_value) {
            // The next argument is the value whatever it looks like: --port --listen is refused as
            // a bad value for --port. A known option in last place has no value and ends in the
            // message below.
            if (!def->set(command.settings, args[i + 1])) {
                return bad("a bad value for " + arg + ": " + args[i + 1]);
            }
            ++i;
        } else {
            return bad("unknown option or missing value: " + arg +
                       " (kadrix-web --help tells the options)");
        }
    }
    return command;
}

// Option names and defaults are written out by hand, so a change to setting_defs() or to the
// defaults of WebSettings must be repeated here.
const char* const web_help_text =
    "Usage: kadrix-web [OPTION]...\n"
    "       kadrix-web --add-user NAME [--users FILE]\n"
    "Serves KADRIX to browsers: each signed-in user a workstation, 80 x 25, in a tab.\n"
    "\n"
    "  --config FILE        settings file (default /etc/kadrix/web.conf; KEY = VALUE lines\n"
    "                       with the names of the options below, without --)\n"
    "  --no-config          read no settings file\n"
    "  --listen ADDRESS     address to listen on (default 127.0.0.1)\n"
    "  --port N             port (default 8470; 0: any free port, said in the log)\n"
    "  --state DIR          the workstations' folders (default /var/lib/kadrix-web)\n"
    "  --users FILE         the users and their password hashes (default /etc/kadrix/web-users)\n"
    "  --pc-settings FILE   the PC settings every session starts from: the shared drives\n"
    "                       (default /etc/kadrix/web-pc.conf)\n"
    "  --printer browser|settings\n"
    "                       labels as PDFs offered in the browser (default), or printed as\n"
    "                       the PC settings say\n"
    "  --sessions N         sessions at once (default 32)\n"
    "  --idle-minutes N     a session without a key for so long is hung up (default 30)\n"
    "  --idle-seconds N     the same in seconds\n"
    "  --message-bytes N    the largest message from a browser (default 65536)\n"
    "  --queue-bytes N      bytes held for a slow browser before its KADRIX waits (default "
    "262144)\n"
    "  --origin URL         an origin the page is loaded from, as often as needed\n"
    "                       (default: the address the browser asked for)\n"
    "  --secure             the page is reached over TLS (a proxy in front): Secure cookie\n"
    "  --assets DIR, --font FILE, --kadrix FILE\n"
    "                       the page's files, its font and KADRIX (default: the installation's)\n"
    "  --add-user NAME      set NAME's password in the users file (read without echo from\n"
    "                       the terminal, or a line of standard input) and exit\n"
    "  --help, --version\n";

}  // namespace kadrix::web

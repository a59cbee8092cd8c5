// Where the PC settings live and where their defaults point, from the
// user's environment (XDG base directories).
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kadrix::platform {

struct SettingsPlaces {
    // $XDG_CONFIG_HOME/kadrix/pc.conf, else ~/.config/kadrix/pc.conf; empty
    // when neither is known (the defaults then hold)
    std::filesystem::path settings_file;
    // What ~/ in a settings path stands for; empty when unknown.
    std::filesystem::path home;
    // $XDG_DATA_HOME/kadrix/printer.prn, else ~/.local/share/kadrix/printer.prn,
    // else printer.prn in the current folder
    std::filesystem::path default_printer_file;
    // $XDG_STATE_HOME/kadrix/printer.log, else
    // ~/.local/state/kadrix/printer.log; empty (no log) when neither is known
    std::filesystem::path printer_log{};
};

// From environment variables looked up by `variable` (HOME, XDG_CONFIG_HOME,
// XDG_DATA_HOME, XDG_STATE_HOME). An XDG variable that is empty or not absolute is ignored,
// as the XDG rules say. Pure; settings_file.h has the places of this
// process's environment.
using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view)>;
SettingsPlaces settings_places(const EnvironmentLookup& variable);

}  // namespace kadrix::platform

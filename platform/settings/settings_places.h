// Where the PC settings live and where their defaults point, from the
// user's environment (XDG base directories).
#pragma once

#include <filesystem>
#include <functional>
#include <vector>

#include "platform/data_folders.h"

namespace kadrix::platform {

struct SettingsPlaces {
    // The settings file in force: the first of `settings_search` that is
    // there; empty when none is (the defaults then hold).
    std::filesystem::path settings_file;
    // What ~/ in a settings path stands for; empty when unknown.
    std::filesystem::path home;
    // $XDG_DATA_HOME/kadrix/printer.prn, else ~/.local/share/kadrix/printer.prn,
    // else printer.prn in the current folder
    std::filesystem::path default_printer_file;
    // $XDG_STATE_HOME/kadrix/printer.log, else
    // ~/.local/state/kadrix/printer.log; empty (no log) when neither is known
    std::filesystem::path printer_log{};
    // Where a settings file is looked for, in order, the first found wins:
    // the user's ($XDG_CONFIG_HOME/kadrix/pc.conf, else
    // ~/.config/kadrix/pc.conf), then kadrix/pc.conf in each folder of
    // $XDG_CONFIG_DIRS (else /etc/xdg), so an administrator can set the
    // drives and the printer once for everyone.
    std::vector<std::filesystem::path> settings_search = {};
    // $XDG_STATE_HOME/kadrix/sheet-positions, else
    // ~/.local/state/kadrix/sheet-positions: the next free position of each
    // sheet of labels; empty (none kept between runs) when neither is known
    std::filesystem::path sheet_positions{};
};

// From environment variables looked up by `variable` (HOME, XDG_CONFIG_HOME,
// XDG_CONFIG_DIRS, XDG_DATA_HOME, XDG_STATE_HOME) and `present`, which says
// whether something is at a path (a file that is there but cannot be read is
// present: it is in force, and its error is reported rather than passed
// over). An XDG variable that is empty or not absolute, and a relative
// folder of XDG_CONFIG_DIRS, are ignored, as the XDG rules say. Pure;
// settings_file.h has the places of this process's environment.
using PresenceLookup = std::function<bool(const std::filesystem::path&)>;
SettingsPlaces settings_places(const EnvironmentLookup& variable, const PresenceLookup& present);

}  // namespace kadrix::platform

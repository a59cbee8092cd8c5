// The PC settings file at its place in this process's environment, read.
#pragma once

#include "platform/private/host_side.h"

#include "platform/settings/pc_settings.h"
#include "platform/settings/settings_places.h"

namespace kadrix::platform {

// The places of this process's environment, with the settings file in force
// found; without HOME, the home folder of the password database.
SettingsPlaces settings_places_from_environment();

// Reads and parses places.settings_file. No file in force, or none there
// any more, gives the defaults; a file that cannot be read, or is not a plain text
// file of reasonable size, is an error for the file as a whole (line 0).
SettingsResult load_pc_settings(const SettingsPlaces& places);

}  // namespace kadrix::platform

// Reading the PC settings file from its place.
#pragma once

#include "platform/settings/pc_settings.h"
#include "platform/settings/settings_places.h"

namespace kadrix::platform {

// Reads and parses places.settings_file. No file there (or no place at all)
// gives the defaults; a file that cannot be read, or is not a plain text
// file of reasonable size, is an error for the file as a whole (line 0).
SettingsResult load_pc_settings(const SettingsPlaces& places);

}  // namespace kadrix::platform

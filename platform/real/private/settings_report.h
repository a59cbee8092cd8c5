// What KADRIX --help says of the PC settings in force: the settings file (or
// that none is there and the defaults hold), the drives it maps and where
// the labels print: for a sheet of the PDF printer, its name, the folder of
// the PDF files and the position the next label goes on.
#pragma once

#include "platform/private/host_side.h"

#include <filesystem>
#include <string>

#include "platform/printer/sheet_positions.h"
#include "platform/settings/pc_settings.h"
#include "platform/settings/settings_places.h"

namespace kadrix::platform {

// Lines ending in LF. A settings file with an error gives the error and
// that the system does not start until it is fixed. `kept`: what the sheet
// positions file holds, for start = next. Pure.
std::string pc_settings_report(const SettingsPlaces& places, const SettingsResult& loaded,
                               const std::filesystem::path& start_folder,
                               const SheetPositions& kept = {});

}  // namespace kadrix::platform

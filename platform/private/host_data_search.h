// The data folders' search of this process: its environment and the folders
// of the host, for data_folders().
#pragma once

#include "platform/private/host_side.h"

#include <filesystem>

#include "platform/data_folders.h"

namespace kadrix::platform {

// The search for the program at `executable`.
DataSearch host_data_search(std::filesystem::path executable);

}  // namespace kadrix::platform

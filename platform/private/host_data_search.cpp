#include "platform/private/host_data_search.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace kadrix::platform {

namespace fs = std::filesystem;

DataSearch host_data_search(fs::path executable) {
    return {
        [](std::string_view name) -> std::optional<std::string> {
            const char* value = std::getenv(std::string(name).c_str());
            return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
        },
        std::move(executable),
        [](const fs::path& folder) {
            std::error_code ec;
            return fs::is_directory(folder, ec);
        },
    };
}

}  // namespace kadrix::platform

// The library screens the display service has read: each file is parsed on
// first use and kept, a missing or malformed one too, so every (library,
// screen) costs at most one look at the disk.
#pragma once

#include "platform/private/host_side.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "platform/display/screen_file.h"

namespace kadrix::platform {

class ScreenStore {
public:
    // A library is the folder <library_root>/<LIBRARY>; screen S of it is the
    // file S.screen in that folder.
    explicit ScreenStore(std::filesystem::path library_root) : m_root(std::move(library_root)) {}

    // The screen, or nullptr when either name is not a screen name, the
    // library or screen does not exist, or its file is unreadable or
    // malformed. Never throws except std::bad_alloc.
    const ScreenImage* find(const std::string& library, const std::string& screen);

    const std::filesystem::path& root() const { return m_root; }

private:
    std::filesystem::path m_root;
    std::map<std::pair<std::string, std::string>, std::optional<ScreenImage>> m_screens;
};

}  // namespace kadrix::platform

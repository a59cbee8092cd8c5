// Lazy loading and caching of library screens.
#include "platform/display/screen_store.h"

#include "platform/display/screen_command.h"

namespace kadrix::platform {

const ScreenImage* ScreenStore::find(const std::string& library, const std::string& screen) {
    if (!is_screen_name(library) || !is_screen_name(screen)) {
        return nullptr;  // never let a stray name reach the file system as a path
    }
    auto [it, inserted] = m_screens.try_emplace({library, screen});
    if (inserted) {
        auto result = read_screen_file(m_root / library / (screen + ".screen"));
        if (result.ok()) {
            it->second = result.file->image;
        }
    }
    return it->second ? &*it->second : nullptr;
}

}  // namespace kadrix::platform

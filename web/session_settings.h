// The PC settings file of a user's KADRIX, made from the admin's: the
// admin's drives (the shared data folders) and sound as written, drive C:
// left to the user's own start folder, so that each workstation keeps its
// own CONFIG.DRV; and the printer either as the admin set it, or, printing
// in the browser, the PDF printer into the user's labels folder, with the
// admin's PDF settings (sheet, code, outline, ...) and each run a file of
// its own unless the admin chose otherwise.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kadrix::web {

enum class SessionPrinter {
    browser,   // the PDF printer, each run offered to the page
    settings,  // the admin's [printer] as it stands
};

std::string session_settings(std::string_view admin_text, SessionPrinter printer,
                             const std::filesystem::path& labels_folder);

}  // namespace kadrix::web

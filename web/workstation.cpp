// The folders made with make_host_folders, the settings file by PathOutput.
#include "web/workstation.h"

#include <stdexcept>

#include "platform/failure_words.h"
#include "platform/files/private/path_output.h"
#include "platform/visible_text.h"

namespace kadrix::web {

namespace {

[[noreturn]] void fail(const std::filesystem::path& path, const std::string& why) {
    throw std::runtime_error(platform::visible_text(path.string()) + ": " + why);
}

}  // namespace

// The name is joined as it stands, so it must already satisfy valid_user_name: an absolute path
// here would replace the whole prefix. State folder /srv/k and user anna give /srv/k/users/anna.
Workstation::Workstation(const std::filesystem::path& state_folder, const std::string& user)
    : m_user(user), m_home(state_folder / "users" / user) {}

void Workstation::prepare(std::string_view admin_settings, SessionPrinter printer) const {
    // The settings file's own folder is listed, not just config(), because PathOutput opens
    // pc.conf inside it further down.
    const std::filesystem::path folders[] = {start(), config() / "kadrix", state(), data(),
                                             labels()};
    // Declared outside the try so that the handlers can name the path being worked on when the
    // exception came.
    std::filesystem::path at;
    try {
        for (const auto& folder : folders) {
            at = folder;
            platform::make_host_folders(folder);
        }
        at = settings_file();
        platform::PathOutput out(settings_file());
        // Built afresh on each call, so whatever pc.conf held before does not carry over.
        out.write(session_settings(admin_settings, printer, labels()));
        out.commit();
    } catch (const platform::OutputRefused& refused) {
        fail(at, refused.what());
    } catch (const platform::Failure& failure) {
        fail(at, platform::failure_words(failure.code()));
    }
}

// The XDG variables count only as absolute paths, so the state folder must be given as one.
// prepare() does not create no-system-settings.
std::vector<std::string> Workstation::environment() const {
    return {
        "TERM=xterm-256color",
        "LANG=C.UTF-8",
        "LC_ALL=C.UTF-8",
        "PATH=/usr/local/bin:/usr/bin:/bin",
        "HOME=" + m_home.string(),
        "XDG_CONFIG_HOME=" + config().string(),
        // The admin's settings reach the session through its own file only.
        "XDG_CONFIG_DIRS=" + (m_home / "no-system-settings").string(),
        "XDG_STATE_HOME=" + state().string(),
        "XDG_DATA_HOME=" + data().string(),
    };
}

}  // namespace kadrix::web

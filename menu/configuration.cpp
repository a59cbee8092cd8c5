// Reading and writing CONFIG.DRV. A failure is caught here and never
// reaches a trap: a file that cannot be read leaves the values as they are.
#include "menu/configuration.h"

#include "menu/config_file.h"
#include "menu/location_numbers.h"
#include "platform/failure.h"
#include "ui/screen_rect.h"

namespace kadrix::menu {

namespace {

using platform::Failure;
namespace keys = platform::keys;

constexpr std::size_t line_bytes = 4096;
constexpr std::string_view file_name = "CONFIG.DRV";
constexpr ui::ScreenRect save_dialog_box{"MISC", {{1, 41}, {9, 80}}, {14, 20}};
constexpr std::string_view not_written_notice =
    " CONFIG.DRV CANNOT BE WRITTEN - THE SETTING IS NOT KEPT FOR THE NEXT START";

ConfigItems items_of(const KadrixState& state) {
    return {state.hand_over.dataDrive, state.spare1, state.spare2, state.hand_over.dataDirectory};
}

}  // namespace

std::string Configuration::path() const {
    const std::string& directory = m_state.config_directory;
    if (directory.empty()) {
        return std::string(file_name);
    }
    const bool ends_in_separator = directory.back() == '\\';
    return directory + (ends_in_separator ? "" : "\\") + std::string(file_name);
}

std::optional<std::string> Configuration::read_line() {
    platform::Drives& drives = m_pc.drives;
    const platform::FileHandle file = drives.open_input(path(), location::read_config);
    std::optional<std::string> line;
    try {
        line = drives.read_line(file, line_bytes, location::read_config);
    } catch (const Failure& f) {
        drives.close_all();
        if (f.code() != platform::FailureCode::input_past_end) {
            throw;
        }
        return std::nullopt;
    }
    drives.close(file, location::read_config);
    return line;
}

void Configuration::read() {
    const std::optional<std::string> line = read_line();
    ConfigItems items = items_of(m_state);
    if (line) {  // an empty file has no item to read: every value stays
        read_config_items(*line + "\r\n", items);
    }
    m_state.hand_over.dataDrive = items.dataDrive;
    m_state.spare1 = items.spare1;
    m_state.spare2 = items.spare2;
    m_state.hand_over.dataDirectory = items.dataDirectory;
    m_state.remembered_name = m_state.hand_over.dataDirectory;
}

void Configuration::save_dialog() {
    m_state.directory_saved = false;
    ui::send(m_pc.console, save_dialog_box);
    while (true) {
        const platform::Key key = m_pc.keyboard.read_key();
        if (keys::is_letter(key, 'N')) {
            return;
        }
        if (keys::is_letter(key, 'Y')) {
            break;
        }
    }
    m_state.directory_saved = true;
    read_spare_items();
    platform::Drives& drives = m_pc.drives;
    try {
        const platform::FileHandle file = drives.open_output(path(), location::save_config);
        drives.write(file, config_line(items_of(m_state)), location::save_config);
        drives.close(file, location::save_config);
    } catch (const Failure&) {
        // The old file is still whole, but the values in force are the ones
        // the operator chose: they stay, and the menu says they are not kept.
        drives.close_all();
        m_state.bottom_notice = not_written_notice;
        return;
    }
    try {
        read();
    } catch (const Failure&) {
        // Written but not readable: the values in force stay.
        drives.close_all();
    }
}

// The spare items are written back as the file holds them. A return from a
// label program or HELP reads no file, so they are taken from the file just
// before it is replaced; a file that cannot be read leaves them as they are.
void Configuration::read_spare_items() {
    ConfigItems items = items_of(m_state);
    try {
        if (const auto line = read_line()) {
            read_config_items(*line + "\r\n", items);
        }
    } catch (const Failure&) {
        m_pc.drives.close_all();
        return;
    }
    m_state.spare1 = items.spare1;
    m_state.spare2 = items.spare2;
}

}  // namespace kadrix::menu

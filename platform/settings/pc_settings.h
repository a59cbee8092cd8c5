// The PC's own settings (drive folders, printer destination, sound), kept
// apart from the system's CONFIG.DRV, and the parser of their file.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/printer/printer_settings.h"
#include "platform/settings/settings_places.h"
#include "platform/speaker.h"

namespace kadrix::platform {

inline constexpr int drive_count = 26;  // A: to Z:

struct PcSettings {
    // Index 0 is A:. An unset C: is the folder the system was started in;
    // every other unset letter has no folder (not ready).
    std::array<std::optional<std::filesystem::path>, drive_count> drives{};
    PrinterSettings printer;  // the default: a file, appended
    SoundMode sound = SoundMode::bell;

    // The folder of each letter, with C: defaulting to `start_folder`.
    std::array<std::optional<std::filesystem::path>, drive_count> drive_folders(
        const std::filesystem::path& start_folder) const;

    friend bool operator==(const PcSettings&, const PcSettings&) = default;
};

// The settings that hold with no file: printer output appended to
// places.default_printer_file, 10 s printer timeout, the terminal bell.
PcSettings default_pc_settings(const SettingsPlaces& places);

struct SettingsError {
    int line = 0;  // 1-based; 0 for the file as a whole
    std::string message;
    friend bool operator==(const SettingsError&, const SettingsError&) = default;
};

using SettingsResult = std::variant<PcSettings, SettingsError>;

// No settings file is larger; a larger text is refused whole, unparsed.
inline constexpr std::size_t max_settings_bytes = std::size_t{1} << 20;
// The error of a text, or a file, larger than that.
SettingsError settings_too_large();

// Parses the text of a settings file. Pure: `places` supplies the defaults
// and what ~/ means. Never throws; the first bad line is the error, and a
// text larger than max_settings_bytes an error of the file as a whole.
SettingsResult parse_pc_settings(std::string_view text, const SettingsPlaces& places);

// One of the PDF printer's keys (outline, offset, scale, sheet, code, start,
// flush) with its value, read
// by the rules of the [printer] section into `options`, the other fields
// kept; the message of a bad key or value. The PDF filter and kadrix-labels
// take these keys on their command lines.
std::optional<std::string> read_pdf_setting(std::string_view key, std::string_view value,
                                            PdfOptions& options);

// "FILE, line N: MESSAGE" (or "FILE: MESSAGE"), for the message printed
// before the system starts.
std::string describe(const SettingsError& error, const std::filesystem::path& file);

}  // namespace kadrix::platform

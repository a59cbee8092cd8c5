/*
 * Builds the text that tells which PC settings are in force: the settings file or the places
 * searched for one, then either the load error or the drives and the printer destination.
 * pc_settings_report joins strings made by the helpers above it; nothing here prints or changes
 * state. The load result and the kept sheet positions come from the caller, so the report shows
 * what was loaded and does not load it again.
 */
#include "platform/real/private/settings_report.h"

#include <variant>

#include "platform/settings/command_words.h"

namespace kadrix::platform {

namespace fs = std::filesystem;

namespace {

std::string listed(const std::vector<fs::path>& paths) {
    std::string out;
    for (const fs::path& path : paths) {
        out += "  " + path.string() + "\n";
    }
    return out;
}

// Where a sheet's first label goes: the position kept for start = next.
std::string start_text(const PdfOptions& pdf, const SettingsPlaces& places,
                       const SheetPositions& kept) {
    // A fixed start is told as it stands; the kept positions count only for start_at_next.
    if (pdf.start != start_at_next) {
        return "from position " + std::to_string(pdf.start) + " when the system starts";
    }
    // A sheet with no kept position yet begins at 1.
    const int next = sheet_position(kept, pdf.sheet).value_or(1);
    if (places.sheet_positions.empty()) {
        return "from position " + std::to_string(next) + " (no state folder is known to keep it)";
    }
    return "the next label on position " + std::to_string(next) + " (kept in " +
           places.sheet_positions.string() + ")";
}

std::string destination_text(const PrinterSettings& printer, const SettingsPlaces& places,
                             const SheetPositions& kept) {
    // Named by the word of the settings file: "the device /dev/usb/lp0".
    const std::string the_kind = "the " + std::string(printer_kind_name(printer.kind)) + " ";
    switch (printer.kind) {
        case PrinterKind::file:
            return the_kind + printer.path.string() + ", each print run appended";
        case PrinterKind::device:
            return the_kind + printer.path.string();
        case PrinterKind::command:
            return the_kind + join_command_words(printer.command) + ", one job per print run";
        case PrinterKind::pdf: {
            const PdfOptions& pdf = printer.pdf;
            // An empty sheet name is what "sheet = none" leaves: a page per label, so start and
            // flush have no place in this text.
            if (pdf.sheet.empty()) {
                return "one PDF file per print run in the folder " + printer.path.string();
            }
            const std::string start = start_text(pdf, places, kept);
            if (pdf.flush == SheetFlush::each_run) {
                return "the sheet " + pdf.sheet + ", one PDF file per print run in the folder " +
                       printer.path.string() + ", " + start;
            }
            return "the sheet " + pdf.sheet + ", one PDF file per sheet in the folder " +
                   printer.path.string() + " (a part-filled one when a program ends), " + start;
        }
    }
    // Reached only when kind holds a value the cases above do not name.
    return {};
}

std::string drives_text(const PcSettings& settings, const fs::path& start_folder) {
    std::string out = "Drives:\n";
    // C: is always in this list, since drive_folders puts the start folder there when the settings
    // name none.
    const auto folders = settings.drive_folders(start_folder);
    for (int i = 0; i < drive_count; ++i) {
        const auto& folder = folders[static_cast<std::size_t>(i)];
        if (!folder) {
            continue;
        }
        out += "  ";
        out.push_back(static_cast<char>('A' + i));
        out += ":  " + folder->string();
        // Asks settings.drives and not folders, because in folders a C: that was set and one that
        // was filled in look the same.
        if (i == 'C' - 'A' && !settings.drives[static_cast<std::size_t>(i)]) {
            out += "  (the folder KADRIX is started in)";
        }
        out.push_back('\n');
    }
    return out;
}

}  // namespace

std::string pc_settings_report(const SettingsPlaces& places, const SettingsResult& loaded,
                               const fs::path& start_folder, const SheetPositions& kept) {
    std::string out;
    if (places.settings_file.empty()) {
        out += "PC settings: no settings file, so the defaults hold; looked for\n" +
               listed(places.settings_search);
    } else {
        out += "PC settings: " + places.settings_file.string() + "\n";
    }
    // The report has to end here on an error: loaded then holds no PcSettings, and the std::get
    // below would throw.
    if (const auto* error = std::get_if<SettingsError>(&loaded)) {
        return out + "  " + describe(*error, places.settings_file) +
               "\n  KADRIX does not start until this is put right.\n";
    }
    const auto& settings = std::get<PcSettings>(loaded);
    out += drives_text(settings, start_folder);
    out += "Labels print to: " + destination_text(settings.printer, places, kept) + "\n";
    return out;
}

}  // namespace kadrix::platform

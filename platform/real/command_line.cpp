// The usage texts of the system's executables, and the reading and
// answering of their command lines.
#include "platform/real/private/command_line.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/printer/private/sheet_position_file.h"
#include "platform/real/private/settings_report.h"
#include "platform/settings/private/settings_file.h"
#include "platform/version.h"

namespace kadrix::platform {

namespace {

constexpr std::string_view system_name = "KADRIX";

constexpr std::string_view options_text =
    "Options:\n"
    "  --help     show this help, then end\n"
    "  --version  show the version, then end\n";

constexpr std::string_view started_by_kadrix =
    "It is a program of the KADRIX system and is started by KADRIX, which\n"
    "hands it the data drive and directory; start the system with KADRIX.\n";

// One row per executable but KADRIX and the label programs, whose rows name
// the formats and are made from the format tables (menu/kadrix_usage.h,
// labels/label_usage.h).
constexpr ProgramUsage usages[] = {
    {"HELP", "", 0,
     "HELP shows the pages of the system's help; KADRIX starts it from its\n"
     "opening notice.\n",
     "", true, false},
    {"kadrix-view", "LIBRARY [SCREEN [R1 C1 R2 C2 R3 C3]]", 8,
     "kadrix-view shows the screens of a screen library in the terminal, for\n"
     "whoever edits the artwork. With a screen alone it draws that screen; with\n"
     "a rectangle it copies only that rectangle onto a blank screen, as a\n"
     "program's screen command would. Without a screen it pages through every\n"
     "screen of the library: PgDn, Down or Space for the next, PgUp or Up for\n"
     "the previous. Esc or Q ends.\n",
     "  NO_COLOR   set and not empty: the screens are drawn without colour\n", false, false},
};

// Starts from a fresh CommandLine, so operands read before the bad word are dropped. The line end
// is left to answer_command_line().
CommandLine refused(const ProgramUsage& usage, const std::string& what) {
    CommandLine line;
    line.action = CommandLine::Action::refuse;
    line.refusal = std::string(usage.name) + ": " + what + " (" + std::string(usage.name) +
                   " --help shows the usage)";
    return line;
}

// The flush belongs to the check: output may sit in the buffer, and a full disk then shows only
// when it is written out.
bool put(std::FILE* to, const std::string& text) {
    return std::fwrite(text.data(), 1, text.size(), to) == text.size() && std::fflush(to) == 0;
}

// The help or the version on standard output.
int answer(const ProgramUsage& usage, const std::string& text) {
    if (put(stdout, text)) {
        return 0;
    }
    // Standard output is what failed, so the message goes to standard error, and status 1 tells a
    // calling script that the text did not arrive.
    put(stderr, std::string(usage.name) + ": cannot write to standard output\n");
    return 1;
}

std::string settings_in_force() {
    const SettingsPlaces places = settings_places_from_environment();
    // With an error_code an unreadable current folder gives an empty path here instead of an
    // exception.
    std::error_code ec;
    const std::filesystem::path start_folder = std::filesystem::current_path(ec);
    return pc_settings_report(places, load_pc_settings(places), start_folder,
                              SheetPositionFile(places.sheet_positions).read());
}

}  // namespace

ProgramUsage usage_of(std::string_view name) {
    const auto* found = std::find_if(std::begin(usages), std::end(usages),
                                     [&](const ProgramUsage& u) { return u.name == name; });
    if (found != std::end(usages)) {
        return *found;
    }
    // The other fields keep their defaults, so a refusal or the version text can still name the
    // program.
    ProgramUsage unknown;
    unknown.name = name;
    return unknown;
}

CommandLine read_command_line(const ProgramUsage& usage, std::span<char* const> arguments) {
    CommandLine line;
    // Set by the first "--". From then on --help, other dashed words and a second "--" all count
    // as operands.
    bool options_end = false;
    for (const char* argument : arguments) {
        const std::string_view word(argument);
        if (!options_end && word == "--help") {
            // Later words are not looked at: "--help --bad" shows the help, while "--bad --help"
            // is refused at its first word.
            return CommandLine{CommandLine::Action::help, {}, {}};
        }
        if (!options_end && word == "--version") {
            return CommandLine{CommandLine::Action::version, {}, {}};
        }
        if (!options_end && word == "--") {
            options_end = true;
        } else if (!options_end && word.size() > 1 && word[0] == '-') {
            // The size test above lets a lone "-" through as an operand.
            return refused(usage, "unknown option \"" + std::string(word) + "\"");
        } else if (line.operands.size() == usage.max_operands) {
            // Tested before the word is added, so with max_operands 8 the ninth operand is
            // refused, and with 0 the first. Too few operands are not noticed here; that is left
            // to the program.
            return refused(usage, "unexpected argument \"" + std::string(word) + "\"");
        } else {
            line.operands.emplace_back(word);
        }
    }
    return line;
}

std::string help_text(const ProgramUsage& usage) {
    const std::string name(usage.name);
    std::string out = "Usage: " + name;
    if (usage.operands.empty()) {
        out += " [--help | --version]\n";
    } else {
        // The seven spaces are the width of "Usage: ", so the second form lines up under the
        // first.
        out += " " + std::string(usage.operands) + "\n       " + name + " --help | --version\n";
    }
    // The texts in the table end in a newline, so the one put in front makes a blank line between
    // the sections. A new text needs its own line end to keep this.
    out += "\n" + std::string(usage.about);
    if (usage.started_by_kadrix) {
        out += "\n" + std::string(started_by_kadrix);
    }
    out += "\n" + std::string(options_text);
    if (!usage.environment.empty()) {
        out += "\nEnvironment:\n" + std::string(usage.environment);
    }
    return out;
}

std::string version_text(const ProgramUsage& usage) {
    const std::string name(usage.name);
    // The system's own name is not repeated in brackets, as it is for the other executables.
    if (usage.name == system_name) {
        return name + " " + std::string(version);
    }
    return name + " (" + std::string(system_name) + ") " + std::string(version);
}

std::optional<int> answer_command_line(std::string_view name, int argc, char** argv,
                                       std::vector<std::string>* operands) {
    return answer_command_line(usage_of(name), argc, argv, operands);
}

std::optional<int> answer_command_line(const ProgramUsage& usage, int argc, char** argv,
                                       std::vector<std::string>* operands) {
    // Skips the program's name. With argc 3 the span starts at argv[1] and holds 2 words; with
    // argc 0 both sides give 0, so it is empty and argv is not stepped past its end.
    const std::span<char* const> arguments(argv + std::min(argc, 1),
                                           static_cast<std::size_t>(std::max(argc - 1, 0)));
    CommandLine line = read_command_line(usage, arguments);
    switch (line.action) {
        case CommandLine::Action::run:
            // The caller's vector is replaced only when the program is to run; after help, version
            // or a refusal it is as it was.
            if (operands != nullptr) {
                *operands = std::move(line.operands);
            }
            return std::nullopt;
        case CommandLine::Action::help:
            // The settings are read only if the row asks for them, so the help of the other
            // programs does not depend on the settings file.
            return answer(
                usage, help_text(usage) +
                           (usage.shows_pc_settings ? "\n" + settings_in_force() : std::string()));
        case CommandLine::Action::version:
            return answer(usage, version_text(usage) + "\n");
        case CommandLine::Action::refuse:
            put(stderr, line.refusal + "\n");
            return 2;
    }
    // Reached only if the action holds none of the listed values; it is then treated like a
    // refusal.
    return 2;
}

}  // namespace kadrix::platform

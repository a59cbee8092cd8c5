// KADRIX's row for its command line (platform/real/program_usage.h): what
// its --help tells, naming the label programs it starts (the formats, as the
// build lists them). For its main() and the tests, on the host side.
#pragma once

#include <string>
#include <vector>

#include "platform/real/program_usage.h"
#include "platform/word_list.h"

namespace kadrix::menu {

// What KADRIX is, how it is started and what it starts.
inline std::string kadrix_about(const std::vector<std::string>& label_programs) {
    return "KADRIX prints identification labels for a photographic collection (35mm\n"
           "slides, 2 1/4 slides, prints and flat art) and keeps one small text file\n"
           "per record. Start it in a terminal of at least 80 x 25; from its main menu\n"
           "it starts the label programs " +
           platform::listed(label_programs, " and ") +
           ", and HELP from its opening\n"
           "notice. The folder it is started in is drive C: unless the PC settings\n"
           "say otherwise.\n";
}

// `about`, from kadrix_about(), must outlive the row. --help also says which
// PC settings are in force.
inline platform::ProgramUsage kadrix_usage(std::string_view about) {
    return {"KADRIX",
            "",
            0,
            about,
            "  NO_COLOR   set and not empty: the screens are drawn without colour\n"
            "  TERM       the terminal type; it must be able to place the cursor\n",
            false,
            true};
}

}  // namespace kadrix::menu

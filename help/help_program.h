// HELP, the help program started from the opening notice: it pages through
// the screens of the library HELP and returns to KADRIX with the record it
// was given, so the notice is not shown a second time.
#pragma once

#include <array>
#include <string_view>

#include "platform/pc.h"
#include "platform/programs/hand_over.h"

namespace kadrix::help {

// The pages, in reading order, as screens of the library HELP.
inline constexpr std::array<std::string_view, 12> help_pages = {
    "PAGE1", "PAGE2", "PAGE3", "PAGE4",  "PAGE5",  "PAGE6",
    "PAGE7", "PAGE8", "PAGE9", "PAGE10", "PAGE11", "PAGE12",
};

class HelpProgram {
public:
    HelpProgram(platform::Pc& pc, platform::HandOverRecord record)
        : m_pc(pc), m_record(std::move(record)) {}

    // Pages until Esc, then starts KADRIX. Throws InputEnded.
    platform::ProgramEnd run();

    int page() const { return m_page; }

private:
    void show(int page);

    platform::Pc& m_pc;
    platform::HandOverRecord m_record;
    int m_page = 0;  // index into help_pages
};

}  // namespace kadrix::help

// The routines the error traps share around the failure table.
#include "ui/failure_table.h"

#include "platform/pc.h"
#include "ui/numeric_print.h"

namespace kadrix::ui {

namespace {

constexpr platform::Colours trap_colours = platform::colours(14, 0);
constexpr platform::Position trap_cursor{2, 5};

// The parts are joined with nothing between them: "A:" and "LABELS" give "A:LABELS".
std::string lead_text(MessageLead lead, std::string_view drive_spec, std::string_view name) {
    switch (lead) {
        case MessageLead::none:
            return {};
        case MessageLead::drive_spec:
            return std::string(drive_spec);
        case MessageLead::drive_spec_and_name:
            return std::string(drive_spec) + std::string(name);
    }
    // Each enumerator returns above; this line serves only a value outside the enumeration.
    return {};
}

}  // namespace

// The colours and the cursor are left in force for print_message(), which sets neither.
void enter_trap(platform::Pc& pc) {
    pc.console.set_colours(trap_colours);
    pc.speaker.tone(trap_tone_hz, trap_tone_ticks);
    pc.console.locate(trap_cursor.row, trap_cursor.col);
}

void print_message(platform::Console& console, const FailureMessage& message,
                   std::string_view drive_spec, std::string_view name) {
    // Any blank after the lead comes from the table's text: "A:" before " DISK DRIVE NOT READY".
    console.print(lead_text(message.lead, drive_spec, name) + std::string(message.text));
    if (message.line_end) {
        console.line_end();
    }
}

std::string fallback_text(const platform::Failure& failure) {
    // numeric_print() brings its own blanks, hence two on each side of the code and none written
    // after "LINE".
    return "ERROR " + numeric_print(platform::number(failure.code())) + " IN LINE" +
           numeric_print(failure.location());
}

}  // namespace kadrix::ui

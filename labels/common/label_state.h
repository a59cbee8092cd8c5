// Everything a label program keeps while it runs: the hand-over record it
// was started with, the record on the form, its settings, the accession
// numbers and the error trap in force. None of it but the hand-over record
// outlives the run.
#pragma once

#include <string>

#include "labels/common/label_record.h"
#include "platform/programs/hand_over.h"

namespace kadrix::labels {

// The error trap in force. A run starts with none; the print run, the save
// and the load install theirs, and each stays until the next is installed.
enum class ErrorTrap { none, general, printer, save, probe };

struct LabelState {
    platform::HandOverRecord hand_over;  // accessionSuffix is edited here
    std::string drive_spec;              // dataDrive and ":"
    LabelRecord record;
    LabelSettings settings;
    // The accession prompt's value, then the accession number of the last
    // record that reached the another-record question; a reminder only.
    std::string previous_accession;
    int field_number = 0;  // the form field being edited; 0 before the first
    int copies = 0;        // the copies key the copies prompt accepted, 1 to 9
    ErrorTrap trap = ErrorTrap::none;
    // The name of the load screen's last visit, without extension; "" until
    // one was typed. The traps show it; 350 takes it again for Enter alone.
    std::string load_name;
};

// What End does on the form and at the prompts: every field emptied, and in
// the programs whose table says so the print option too.
inline void empty_record(LabelState& state, bool with_print_option) {
    state.record = LabelRecord{};
    if (with_print_option) {
        state.settings.print_option.clear();
    }
}

// The another-record question's effect, whatever the answer: the saved
// record's accession number becomes the previous one and field 1 is emptied,
// so the next record asks for a new number and keeps the text lines.
inline void move_accession_on(LabelState& state) {
    state.previous_accession = state.record.field(1);
    state.record.field(1).clear();
}

}  // namespace kadrix::labels

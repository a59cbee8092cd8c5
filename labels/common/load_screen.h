// The load of a record: the load screen and its drive probe, the listing of
// the program's data files, the name of the file to load and the read of its
// record line into the record, its settings and accessionSuffix.
#pragma once

#include <optional>
#include <string>

#include "labels/common/format_table.h"
#include "labels/common/label_state.h"
#include "labels/common/label_step.h"
#include "platform/pc.h"
#include "ui/field_editor.h"

namespace kadrix::labels {

class LoadScreen {
public:
    LoadScreen(platform::Pc& pc, const FormatTable& table, LabelState& state)
        : m_pc(pc), m_table(table), m_state(state) {}

    // Under the general error trap: yellow on black, a clear screen and the
    // load screen; then the probe file under the probe trap. Goes on at
    // listing(). A failed probe goes to the probe trap.
    LabelStep start();

    // Under the general error trap again: the listing, then the name at
    // (22, 58). A name read into the record goes on at suffix_check; an empty
    // name sounds the tone and starts the load again; Q or q, Esc and End go
    // to the start menu (End emptying the record as everywhere). 350 takes
    // the last name again for Enter alone. Failures of the listing and the
    // read go to the general error trap. Throws InputEnded.
    LabelStep listing();

private:
    // The name to load: the typed one, or in 350 the last one for Enter
    // alone. Nothing for Esc and End, which leave the load.
    std::optional<std::string> read_name();
    LabelStep read_record(const std::string& name);

    platform::Pc& m_pc;
    const FormatTable& m_table;
    LabelState& m_state;
    ui::FieldEditor m_editor{m_pc};
};

}  // namespace kadrix::labels

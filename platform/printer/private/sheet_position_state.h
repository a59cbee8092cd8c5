// The sheet positions as one program of the system sees them: those carried
// in from the program before it in this run of the system (the switch
// value), over those the state file kept from earlier runs. The PDF printer
// asks it where a sheet's first label goes and tells it where the labels it
// wrote out end; the real PC hands the carried positions on at a switch.
#pragma once

#include "platform/private/host_side.h"

#include <string>
#include <string_view>
#include <utility>

#include "platform/printer/private/sheet_position_file.h"
#include "platform/printer/sheet_positions.h"

namespace kadrix::platform {

class SheetPositionState {
public:
    explicit SheetPositionState(SheetPositionFile file, SheetPositions carried = {})
        : m_file(std::move(file)), m_carried(std::move(carried)) {}

    // Where the first label on `sheet` (of `positions` labels) goes, by
    // first_sheet_position(): the file is read only for start_at_next and a
    // sheet nothing carried names.
    int first_position(std::string_view sheet, int start, int positions) const;

    // The labels on `sheet` up to the position before `next` are written
    // out: `next` is carried on to the next program and kept in the file (a
    // file that cannot be written is passed over: the run is printed, and
    // this run of the system goes on from the carried position).
    void written(std::string_view sheet, int next);

    // The positions this run of the system reached, for the switch value.
    const SheetPositions& carried() const { return m_carried; }
    const SheetPositionFile& file() const { return m_file; }

private:
    SheetPositionFile m_file;
    SheetPositions m_carried;
};

}  // namespace kadrix::platform

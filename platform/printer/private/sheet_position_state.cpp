/*
 * Joins the positions carried in memory with those in the state file: first_position() asks the
 * carried ones first, and written() updates both.
 */
#include "platform/printer/private/sheet_position_state.h"

#include "platform/printer/printer_settings.h"

namespace kadrix::platform {

int SheetPositionState::first_position(std::string_view sheet, int start, int positions) const {
    const auto carried = sheet_position(m_carried, sheet);
    const bool file_counts = !carried && start == start_at_next;
    return first_sheet_position(carried, file_counts ? m_file.read(sheet) : std::nullopt, start,
                                positions);
}

void SheetPositionState::written(std::string_view sheet, int next) {
    if (!is_sheet_name(sheet) || next < 1 || next > max_sheet_position) {
        return;
    }
    // The carried list is set first and the result of keep() ignored, so a failed write does not
    // lose the position.
    set_sheet_position(m_carried, sheet, next);
    m_file.keep(sheet, next);
}

}  // namespace kadrix::platform

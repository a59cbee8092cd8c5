/*
 * Records a start instead of running anything; an invalid name or one marked missing returns
 * not_found and leaves no entry.
 */
#include "platform/virtual/virtual_programs.h"

#include "platform/programs/private/program_locator.h"

namespace kadrix::platform {

StartResult VirtualPrograms::start(std::string_view name, const HandOverRecord& record) {
    if (!valid_program_name(name) || m_missing.count(name) != 0) {
        return StartResult::not_found;
    }
    m_switches.push_back(ProgramSwitch{std::string(name), record});
    return StartResult::started;
}

}  // namespace kadrix::platform

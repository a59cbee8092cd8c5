// Program switching on the virtual PC: every start is recorded; names can be
// marked missing to test what a program shows when a start fails.
#pragma once

#include "platform/private/host_side.h"

#include <set>
#include <string>
#include <vector>

#include "platform/programs/programs.h"

namespace kadrix::platform {

struct ProgramSwitch {
    std::string name;
    HandOverRecord record;
    friend bool operator==(const ProgramSwitch&, const ProgramSwitch&) = default;
};

class VirtualPrograms : public Programs {
public:
    StartResult start(std::string_view name, const HandOverRecord& record) override;

    void mark_missing(std::string name) { m_missing.insert(std::move(name)); }
    const std::vector<ProgramSwitch>& switches() const { return m_switches; }

private:
    std::set<std::string, std::less<>> m_missing;
    std::vector<ProgramSwitch> m_switches;
};

}  // namespace kadrix::platform

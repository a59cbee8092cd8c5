// First link of the exec chain test: started from the "shell", it starts
// CHAINB with the fixture's record and PC state.
#include <cstdio>

#include "platform/programs/private/exec_programs.h"
#include "platform/programs/private/program_locator.h"
#include "tests/platform/programs/chain_fixture.h"

int main() {
    using namespace kadrix::platform;
    if (take_switch_value().has_value()) {
        std::fputs("CHAINA expected to start from the shell\n", stderr);
        return 2;
    }
    const SwitchValue value = chain::expected_value();
    ExecPrograms programs(running_executable(),
                          ExecPrograms::Hooks{[&] { return value.pc; }, nullptr, nullptr});
    const StartResult result = programs.start("CHAINB", value.record);
    std::fprintf(stderr, "CHAINA could not start CHAINB: %d\n", static_cast<int>(result));
    return 3;
}

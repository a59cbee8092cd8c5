// HELP on the real PC; only KADRIX starts it.
#include "help/help_program.h"
#include "platform/real/real_pc.h"

int main() {
    using kadrix::platform::StartedFrom;
    return kadrix::platform::run_on_real_pc(
        "HELP", StartedFrom::system_only, [](kadrix::platform::ProgramStart& start) {
            return kadrix::help::HelpProgram(start.pc, start.record).run();
        });
}

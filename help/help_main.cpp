// HELP on the real PC; only KADRIX starts it.
#include "help/help_program.h"
#include "platform/real/real_pc.h"

int main(int argc, char** argv) {
    using kadrix::platform::StartedFrom;
    return kadrix::platform::run_on_real_pc(
        argc, argv, "HELP", StartedFrom::system_only, [](kadrix::platform::ProgramStart& start) {
            return kadrix::help::HelpProgram(start.pc, start.record).run();
        });
}

// HELP on the real PC.
#include "help/help_program.h"
#include "platform/real/real_pc.h"

int main() {
    return kadrix::platform::run_on_real_pc([](kadrix::platform::ProgramStart& start) {
        return kadrix::help::HelpProgram(start.pc, start.record).run();
    });
}

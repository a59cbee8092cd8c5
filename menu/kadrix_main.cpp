// KADRIX on the real PC: started from the shell, or by a label program or HELP.
#include <string>

#include "menu/kadrix_usage.h"
#include "menu/main_menu_program.h"
#include "platform/real/real_pc.h"

int main(int argc, char** argv) {
    using kadrix::platform::StartedFrom;
    const std::string about = kadrix::menu::kadrix_about();
    return kadrix::platform::run_on_real_pc(
        argc, argv, kadrix::menu::kadrix_usage(about), StartedFrom::shell_or_system,
        [](kadrix::platform::ProgramStart& start) {
            kadrix::menu::MainMenuProgram program(start.pc, start.record, start.start_directory);
            return program.run();
        });
}

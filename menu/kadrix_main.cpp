// KADRIX on the real PC: started from the shell, or by a label program or HELP.
// KADRIX_LABEL_PROGRAMS names the formats the build made programs of, "350
// 220 100", for its --help.
#include <sstream>
#include <string>
#include <vector>

#include "menu/kadrix_usage.h"
#include "menu/main_menu_program.h"
#include "platform/real/real_pc.h"

int main(int argc, char** argv) {
    using kadrix::platform::StartedFrom;
    std::vector<std::string> label_programs;
    std::istringstream names(KADRIX_LABEL_PROGRAMS);
    for (std::string name; names >> name;) {
        label_programs.push_back(name);
    }
    const std::string about = kadrix::menu::kadrix_about(label_programs);
    return kadrix::platform::run_on_real_pc(
        argc, argv, kadrix::menu::kadrix_usage(about), StartedFrom::shell_or_system,
        [](kadrix::platform::ProgramStart& start) {
            kadrix::menu::MainMenuProgram program(start.pc, start.record, start.start_directory);
            return program.run();
        });
}

// KADRIX on the real PC.
#include "menu/main_menu_program.h"
#include "platform/real/real_pc.h"

int main() {
    return kadrix::platform::run_on_real_pc([](kadrix::platform::ProgramStart& start) {
        kadrix::menu::MainMenuProgram program(start.pc, start.record, start.start_directory);
        return program.run();
    });
}

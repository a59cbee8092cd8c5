// One of the label programs on the real PC; KADRIX_FORMAT names which. Only
// KADRIX starts it.
#include "labels/common/label_program.h"
#include "labels/formats/formats.h"
#include "platform/real/real_pc.h"

int main(int argc, char** argv) {
    using kadrix::platform::StartedFrom;
    return kadrix::platform::run_on_real_pc(
        argc, argv, KADRIX_FORMAT, StartedFrom::system_only,
        [](kadrix::platform::ProgramStart& start) {
            const kadrix::labels::FormatTable* format =
                kadrix::labels::formats::format_named(KADRIX_FORMAT);
            kadrix::labels::LabelProgram program(start.pc, start.record, *format);
            return program.run();
        });
}

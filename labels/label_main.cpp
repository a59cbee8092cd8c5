// One of the label programs on the real PC; KADRIX_FORMAT names which. Only
// KADRIX starts it. Its --help is made from its format table.
#include <string>

#include "labels/common/label_program.h"
#include "labels/formats/formats.h"
#include "labels/formats/program_about.h"
#include "labels/label_usage.h"
#include "platform/real/real_pc.h"

int main(int argc, char** argv) {
    using kadrix::platform::StartedFrom;
    const kadrix::labels::FormatTable& format =
        *kadrix::labels::formats::format_named(KADRIX_FORMAT);
    const std::string about = kadrix::labels::formats::program_about(format);
    return kadrix::platform::run_on_real_pc(
        argc, argv, kadrix::labels::label_program_usage(format, about), StartedFrom::system_only,
        [&](kadrix::platform::ProgramStart& start) {
            kadrix::labels::LabelProgram program(start.pc, start.record, format);
            return program.run();
        });
}

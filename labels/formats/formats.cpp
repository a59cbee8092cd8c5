// Finding a format table by program name.
#include "labels/formats/formats.h"

namespace kadrix::labels::formats {

const FormatTable* format_named(std::string_view name) {
    for (const FormatTable* table : {&format_350(), &format_220(), &format_100()}) {
        if (table->program_name == name) {
            return table;
        }
    }
    return nullptr;
}

}  // namespace kadrix::labels::formats

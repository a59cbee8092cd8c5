// Finding a format table by program name or format.
#include "labels/formats/formats.h"

#include <array>

namespace kadrix::labels::formats {

namespace {

// Each lookup walks one fixed list of pointers to the format tables, built at the first call, so a
// lookup made during static initialization still finds it filled.
const std::array<const FormatTable*, 3>& tables() {
    static const std::array<const FormatTable*, 3> all{&format_350(), &format_220(), &format_100()};
    return all;
}

}  // namespace

std::span<const FormatTable* const> all_formats() {
    return tables();
}

const FormatTable* format_named(std::string_view name) {
    for (const FormatTable* table : tables()) {
        if (table->program_name == name) {
            return table;
        }
    }
    return nullptr;
}

const FormatTable& table_of(LabelFormat format) {
    for (const FormatTable* table : tables()) {
        if (table->format == format) {
            return *table;
        }
    }
    // The result is a reference and cannot say "not found", so a format that matches no table gets
    // the 350 one.
    return format_350();
}

}  // namespace kadrix::labels::formats

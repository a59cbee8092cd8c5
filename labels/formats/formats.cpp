// Finding a format table by program name, and the formats' names as the
// tools' messages and usage texts list them.
#include "labels/formats/formats.h"

namespace kadrix::labels::formats {

const FormatTable* format_named(std::string_view name) {
    for (const FormatTable* table : all_formats()) {
        if (table->program_name == name) {
            return table;
        }
    }
    return nullptr;
}

std::vector<std::string> program_names() {
    std::vector<std::string> names;
    names.reserve(all_formats().size());
    for (const FormatTable* table : all_formats()) {
        names.emplace_back(table->program_name);
    }
    return names;
}

std::vector<std::string> data_file_names(std::string_view stem) {
    std::vector<std::string> names;
    names.reserve(all_formats().size());
    for (const FormatTable* table : all_formats()) {
        names.push_back(std::string(stem) + "." + std::string(table->data_file_extension));
    }
    return names;
}

}  // namespace kadrix::labels::formats

// The help of a label program says what it labels and where each record goes.
#include "labels/formats/program_about.h"

#include "platform/filled_text.h"

namespace kadrix::labels::formats {

std::string program_about(const FormatTable& table) {
    return platform::filled_text(std::string(table.program_name) + " prints the labels of " +
                                     std::string(table.labels_of) +
                                     " and saves each record in a file named after its "
                                     "accession number, with the extension ." +
                                     std::string(table.data_file_extension) + ".",
                                 help_width);
}

}  // namespace kadrix::labels::formats

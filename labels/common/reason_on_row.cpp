#include "labels/common/reason_on_row.h"

namespace kadrix::labels {

namespace {

bool ends_a_word(char c) {
    return c == ' ' || c == ',' || c == ':' || c == ';';
}

}  // namespace

std::string reason_on_row(std::string_view reason, std::size_t cols) {
    if (reason.size() <= cols) {
        return std::string(reason);
    }
    if (cols < cut_mark.size()) {
        return std::string(reason.substr(0, cols));
    }
    const std::size_t room = cols - cut_mark.size();
    // The last blank at which the kept words can end: the words before it
    // take at most `room` columns.
    std::size_t end = reason.substr(0, room + 1).find_last_of(' ');
    if (end == std::string_view::npos) {
        end = room;
    }
    while (end > 0 && ends_a_word(reason[end - 1])) {
        --end;
    }
    if (end == 0) {
        end = room;  // nothing but blanks and marks before the first word's end
    }
    return std::string(reason.substr(0, end)) + std::string(cut_mark);
}

}  // namespace kadrix::labels

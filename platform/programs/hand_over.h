// The hand-over record: the four texts that travel from one program of the
// system to the next. A program started from the shell finds all four empty.
#pragma once

#include <string>

namespace kadrix::platform {

struct HandOverRecord {
    std::string dataDrive;
    std::string noticeShown;
    std::string accessionSuffix;
    std::string dataDirectory;
    friend bool operator==(const HandOverRecord&, const HandOverRecord&) = default;
};

}  // namespace kadrix::platform

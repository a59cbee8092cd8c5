// A print run written whole to a printer and ended: the code of the
// failure that either step reports, nothing when the run went through.
#pragma once

#include <optional>
#include <string>

#include "platform/failure.h"
#include "platform/printer/printer.h"

namespace kadrix::testing {

inline std::optional<platform::FailureCode> run_fails(platform::Printer& printer,
                                                      const std::string& bytes) {
    try {
        printer.write(bytes, 1);
        printer.end_run(2);
    } catch (const platform::Failure& failure) {
        return failure.code();
    }
    return std::nullopt;
}

}  // namespace kadrix::testing

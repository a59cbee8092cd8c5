// The work of the PDF filter kadrix-pdf (pdf_filter.h), for its main.
#pragma once

#include "platform/private/host_side.h"

#include <ostream>
#include <span>
#include <string_view>

namespace kadrix::platform {

// Reads the run from `in_fd` to its end, draws it to `out_fd` and returns
// the exit status; --help writes the usage to `help`, and what went wrong
// is told on `errors`. Looks up a sheet's name and loads the font only once
// the run is read, so a spooler that feeds the filter never finds it gone
// early. The status is one of pdf_filter.h's: 0, pdf_filter_usage_status,
// or pdf_filter_status() of the run's failure.
int run_pdf_filter(std::span<const std::string_view> arguments, int in_fd, int out_fd,
                   std::ostream& help, std::ostream& errors);

}  // namespace kadrix::platform

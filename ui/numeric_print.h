// The numeric print form of the system's messages: a blank in place of the
// sign (a minus for negative numbers), the decimal digits, one trailing
// blank. 61 prints as " 61 ".
#pragma once

#include <string>

namespace kadrix::ui {

inline std::string numeric_print(long long n) {
    return (n < 0 ? "-" + std::to_string(-n) : " " + std::to_string(n)) + " ";
}

}  // namespace kadrix::ui

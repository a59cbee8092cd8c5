// Last link of the exec chain test: writes what it received (the encoded
// switch value, or NONE) to the file named by KADRIX_CHAIN_OUT, and whether
// the value was taken out of its environment.
#include <cstdio>
#include <cstdlib>

#include "platform/programs/private/exec_programs.h"

int main() {
    using namespace kadrix::platform;
    const auto value = take_switch_value();
    const char* out_path = std::getenv("KADRIX_CHAIN_OUT");
    if (out_path == nullptr) {
        return 2;
    }
    std::FILE* out = std::fopen(out_path, "w");
    if (out == nullptr) {
        return 2;
    }
    std::fprintf(out, "%s\n%s\n", value ? encode_switch_value(*value).c_str() : "NONE",
                 std::getenv(switch_variable) == nullptr ? "TAKEN" : "LEFT");
    std::fclose(out);
    return 0;
}

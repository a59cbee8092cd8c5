// The location numbers of the label programs: which step ran the operation
// that failed. Only the error trap's fallback text shows them; the hundreds
// name the operation, the units its step.
#pragma once

namespace kadrix::labels::location {

inline constexpr int print_run = 2500;
inline constexpr int alignment_pattern = 2510;
inline constexpr int save = 2600;
inline constexpr int load_probe = 2620;
inline constexpr int load_listing = 2630;
inline constexpr int load_read = 2640;

}  // namespace kadrix::labels::location

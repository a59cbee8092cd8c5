// The location numbers of KADRIX: which step ran the file or directory
// operation that failed. Only the directory error trap's fallback text shows
// them.
#pragma once

namespace kadrix::menu::location {

inline constexpr int read_config = 140;
inline constexpr int save_config = 160;
inline constexpr int leave_root = 250;
inline constexpr int probe = 310;
inline constexpr int change_directory = 320;
// The maintenance's operations: this plus the operation code.
inline constexpr int directory = 400;

}  // namespace kadrix::menu::location

// The screen library display service: takes screen commands out of the
// console's output path and draws library screens into the cell grid. It
// keeps the library in force and buffer 1.
//
// Commands ("~X:" op "=" operand "/", optionally followed by CR LF, which is
// swallowed):
//   ~X:L=LIB/                        make LIB the library in force; draws nothing
//   ~X:S=SCREEN/                     draw the whole screen
//   ~X:S=SCREEN,(r1,c1),(r2,c2),(r3,c3)/
//                                    copy that rectangle of SCREEN so that its
//                                    top-left corner lands at (r3,c3)
//   ~X:B=#1/                         save the whole grid in buffer 1
//   ~X:S=#1/                         put buffer 1 back
// A malformed command, an unknown library or screen, a malformed library file,
// or a rectangle outside rows 1 to 24 / columns 1 to 80 draws nothing. The
// service never throws and never touches a cell the command does not cover.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace kadrix::platform {

class DisplayService : public ScreenCommandHandler {
public:
    // Libraries are the folders below `library_root`, one file per screen.
    explicit DisplayService(std::filesystem::path library_root);

    void execute(std::string_view command, CellGrid& grid) override;

    const std::string& library_in_force() const;
    // Restores the library in force after a program switch (PC state).
    void set_library_in_force(std::string name);
};

}  // namespace kadrix::platform

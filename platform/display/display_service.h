// The screen library display service: takes screen commands out of the
// console's output path and draws library screens into the cell grid. It
// keeps the library in force and buffer 1.
//
// Commands ("~X:" op "=" operand "/", optionally followed by a line end, CR LF
// or LF, which is swallowed):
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

#include "platform/private/host_side.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/console.h"
#include "platform/display/screen_command.h"
#include "platform/display/screen_store.h"

namespace kadrix::platform {

class DisplayService : public ScreenCommandHandler {
public:
    // Libraries are the folders below `library_root`, one file per screen.
    // Nothing is read until a screen is first drawn.
    explicit DisplayService(std::filesystem::path library_root);

    // Acts on one command (see above) before returning. Leaves the cursor to
    // the console: nothing here knows where it is.
    void execute(std::string_view command, CellGrid& grid) noexcept override;

    // The name of the last library loaded, empty before the first load.
    const std::string& library_in_force() const { return m_library; }
    // Restores the library in force after a program switch (PC state). Reads
    // nothing; a name that no library holds just draws nothing later.
    void set_library_in_force(std::string name) { m_library = std::move(name); }

private:
    void apply(const LoadLibrary& load, CellGrid& grid);
    void apply(const ShowScreen& show, CellGrid& grid);
    void apply(const CopyRectangle& copy, CellGrid& grid);
    void apply(const SaveBuffer& save, CellGrid& grid);
    void apply(const RestoreBuffer& restore, CellGrid& grid);

    ScreenStore m_store;
    std::string m_library;
    std::optional<CellGrid> m_buffer1;
};

}  // namespace kadrix::platform

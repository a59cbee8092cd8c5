// The menu bar of the label programs: fixed item texts over a library
// screen; the bar is the highlighted item's text printed black on bright
// white. Only the item that gains or loses the bar is printed.
#pragma once

#include "labels/common/format_table.h"
#include "platform/pc.h"

namespace kadrix::labels {

class MenuBar {
public:
    explicit MenuBar(platform::Pc& pc) : m_pc(pc) {}

    // Puts the bar on the first item and reads keys until one is chosen:
    // Enter, or an arrow key whose neighbour is acts_as_enter. An arrow key
    // with a neighbour moves the bar; every other key is ignored without a
    // sound. Returns the chosen item; the bar stays on it. Leaves the colours
    // bright white on red. Precondition: `items` is not empty. Throws
    // InputEnded.
    const MenuItem& run(MenuTable items);

    static constexpr platform::Colours bar_colours = platform::colours(0, 15);
    static constexpr platform::Colours item_colours = platform::colours(15, 4);

private:
    void put_bar(const MenuItem& item);
    void take_bar(const MenuItem& item);

    platform::Pc& m_pc;
};

}  // namespace kadrix::labels

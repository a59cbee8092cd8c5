// The peer kadrix-terminal-bench times a typed key with: about the least an
// ncursesw program does to echo a key. It draws a field of 30 cells at row
// 12, column 20 (as kadrix-terminal-probe --field does) and writes each
// letter typed into it, one refresh a key; Ctrl+X ends it. Like a minimal
// curses program in C, it calls the C library only.
#include <curses.h>

#include <clocale>

namespace {

constexpr int field_row = 11;  // from 0, as curses counts
constexpr int field_col = 19;
constexpr int field_width = 30;

}  // namespace

int main() {
    std::setlocale(LC_ALL, "");
    initscr();
    raw();
    noecho();
    nonl();
    start_color();
    init_pair(1, COLOR_BLACK, COLOR_WHITE);
    attrset(COLOR_PAIR(1));
    mvhline(field_row, field_col, ' ', field_width);
    move(field_row, field_col);
    refresh();
    int length = 0;
    for (;;) {
        const int key = getch();
        if (key == 24 || key == ERR) {
            break;
        }
        if (key >= 32 && key < 127 && length < field_width) {
            addch(static_cast<chtype>(key));
            ++length;
            refresh();
        }
    }
    endwin();
    return 0;
}

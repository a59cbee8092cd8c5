// The peer program_switch_bench compares the program switch with: about the
// least an ncursesw program does to hand over to another program. It draws a
// full 80 x 25 screen of framed, coloured text; Enter leaves curses and execs
// the program again, whose new process draws the whole screen anew (the
// screen of the next generation: "SCREEN 1", "SCREEN 2", ...). q ends it.
// It calls the C library only, so that, like a minimal curses program in C,
// it loads no C++ runtime.
#include <curses.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cwchar>

namespace {

constexpr int rows = 25;
constexpr int cols = 80;

// One row: `left`, `cols - 2` cells of `inner` (repeated), `right`.
void draw_row(int row, const wchar_t* left, const wchar_t* inner, const wchar_t* right,
              attr_t inner_look) {
    wchar_t line[cols - 1] = {};
    const std::size_t length = std::wcslen(inner);
    for (int i = 0; i < cols - 2; ++i) {
        line[i] = inner[static_cast<std::size_t>(i) % length];
    }
    attrset(COLOR_PAIR(1) | A_BOLD);
    mvaddwstr(row, 0, left);
    attrset(inner_look);
    mvaddwstr(row, 1, line);
    attrset(COLOR_PAIR(1) | A_BOLD);
    // The last cell inserted rather than added, so that the bottom-right
    // one does not scroll the screen.
    mvins_wstr(row, cols - 1, right);
}

// A frame of double lines around the screen, a title naming the generation,
// and 23 lines of text, in three colour pairs as a library screen has.
void draw(int generation) {
    draw_row(0, L"╔", L"═", L"╗", COLOR_PAIR(1) | A_BOLD);
    wchar_t title[32];
    std::swprintf(title, 32, L" SCREEN %d ", generation);
    mvaddwstr(0, 2, title);
    for (int row = 1; row < rows - 1; ++row) {
        draw_row(row, L"║", L" THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG 0123456789", L"║",
                 COLOR_PAIR(2 + row % 2));
    }
    draw_row(rows - 1, L"╚", L"═", L"╝", COLOR_PAIR(1) | A_BOLD);
    refresh();
}

}  // namespace

int main(int argc, char** argv) {
    const int generation = argc > 1 ? std::atoi(argv[1]) : 0;
    std::setlocale(LC_ALL, "");
    initscr();
    cbreak();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    curs_set(0);
    start_color();
    init_pair(1, COLOR_WHITE, COLOR_BLUE);
    init_pair(2, COLOR_YELLOW, COLOR_RED);
    init_pair(3, COLOR_BLACK, COLOR_WHITE);
    draw(generation);
    for (;;) {
        const int key = getch();
        if (key == '\r' || key == '\n' || key == KEY_ENTER) {
            endwin();
            char next[16];
            std::snprintf(next, sizeof next, "%d", generation + 1);
            ::execl(argv[0], argv[0], next, static_cast<char*>(nullptr));
            return 1;
        }
        if (key == 'q' || key == ERR) {
            break;
        }
    }
    endwin();
    return 0;
}

// The shortest of the motions the terminal has.
#include "platform/terminal/private/cursor_motion.h"

#include <cstdlib>

namespace kadrix::platform {

namespace {

// Steps repeated up to this many columns, where each step is short.
constexpr int most_steps = 4;

// An empty candidate stands for a motion that cannot be used, not for one that costs nothing. On
// equal length the earlier choice stays.
void keep_shorter(std::string& best, std::string candidate) {
    if (!candidate.empty() && candidate.size() < best.size()) {
        best = std::move(candidate);
    }
}

// With most_steps at 4, a distance of 3 gives the step three times, while 5 gives an empty string
// that keep_shorter passes over.
std::string repeated(const std::string& step, int times) {
    std::string out;
    if (!step.empty() && times <= most_steps) {
        for (int i = 0; i < times; ++i) {
            out += step;
        }
    }
    return out;
}

}  // namespace

CursorMotion::CursorMotion(const TerminfoEntry& entry)
    : m_move_to(entry.move_to),
      m_move_home(entry.move_home),
      m_move_to_column(entry.move_to_column),
      m_right_one(entry.right_one),
      m_left_one(entry.left_one),
      m_right_by(entry.right_by),
      m_left_by(entry.left_by),
      m_to_column_0(entry.to_column_0) {}

// Starts from the absolute move and lets each other motion replace it only when it is shorter in
// bytes. An unknown `from` never equals `to`, so a move is then still looked for.
std::string CursorMotion::to(std::optional<TerminalPoint> from, TerminalPoint to) const {
    if (from == to) {
        return {};
    }
    std::string best = with_parameters(m_move_to, to.row, to.col);
    if (to == TerminalPoint{0, 0}) {
        keep_shorter(best, m_move_home);
    }
    // These motions keep the row, so they need a known position on the target row.
    if (from && from->row == to.row) {
        const int distance = std::abs(to.col - from->col);
        const bool right = to.col > from->col;
        keep_shorter(best, repeated(right ? m_right_one : m_left_one, distance));
        keep_shorter(best, right ? m_right_by(distance) : m_left_by(distance));
        keep_shorter(best, m_move_to_column(to.col));
        if (to.col == 0) {
            keep_shorter(best, m_to_column_0);
        }
    }
    return best;
}

}  // namespace kadrix::platform

/*
 * Turns a printer's byte stream into placed characters and per-line text. One interpreter takes
 * the bytes in order, carrying line, column and pitch from one to the next, and gives up its
 * result once at the end. The alignment check needs only the per-line text.
 */
#include "platform/printer/printed_run.h"

#include <algorithm>

namespace kadrix::platform {

namespace {

constexpr char cr = '\r';
constexpr char lf = '\n';
constexpr char si = '\x0f';   // condensed print on
constexpr char dc2 = '\x12';  // condensed print off
constexpr unsigned char del = 0x7f;

class RunInterpreter {
public:
    void take(char byte) {
        switch (byte) {
            case cr:
                m_column_in = 0;
                return;
            case lf:
                ++m_line;
                return;
            case si:
                m_condensed = true;
                return;
            case dc2:
                m_condensed = false;
                return;
            default:
                print(static_cast<unsigned char>(byte));
        }
    }

    PrintedRun finish() {
        // "A\n" gives max(1, 0 + 1) = 1 line, "A\nB" gives max(1, 1 + 1) = 2, and an empty run
        // gives 0.
        m_run.lines = std::max(m_line, m_last_printed_line + 1);
        m_run.texts.resize(static_cast<std::size_t>(m_run.lines));
        return std::move(m_run);
    }

private:
    void print(unsigned char byte) {
        if (byte < 0x20 || byte == del) {
            return;
        }
        // Lines passed over by feeds alone get empty texts here, so the index stays equal to the
        // line number.
        if (m_run.texts.size() <= static_cast<std::size_t>(m_line)) {
            m_run.texts.resize(static_cast<std::size_t>(m_line) + 1);
        }
        m_run.chars.push_back({m_line, m_column_in, byte, m_condensed});
        m_run.texts[static_cast<std::size_t>(m_line)].push_back(static_cast<char>(byte));
        m_column_in += m_condensed ? condensed_pitch_in : pica_pitch_in;
        // The maximum is needed because a CR can take later characters back to the left of earlier
        // ones.
        m_run.widest_in = std::max(m_run.widest_in, m_column_in);
        m_last_printed_line = m_line;
    }

    PrintedRun m_run;
    int m_line = 0;
    double m_column_in = 0;
    bool m_condensed = false;
    int m_last_printed_line = -1;
};

}  // namespace

PrintedRun interpret_run(std::string_view bytes) {
    RunInterpreter interpreter;
    for (const char byte : bytes) {
        interpreter.take(byte);
    }
    return interpreter.finish();
}

bool is_alignment_pattern(const PrintedRun& run) {
    bool printed = false;
    for (const auto& text : run.texts) {
        // An empty line passes this test, so a run of blank lines is ruled out by the flag
        // instead.
        if (text.find_first_not_of('X') != std::string::npos) {
            return false;
        }
        printed = printed || !text.empty();
    }
    return printed;
}

}  // namespace kadrix::platform

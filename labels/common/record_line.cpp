// The reading rules of a record line as a small scanner over the program's
// value order (FormatTable::record_values).
#include "labels/common/record_line.h"

#include <algorithm>

#include "platform/failure.h"
#include "ui/line_value.h"

namespace kadrix::labels {

namespace {

using platform::Failure;
using platform::FailureCode;

template <typename Record, typename Settings, typename Suffix>
auto& value_at(const RecordValue& v, Record& record, Settings& settings, Suffix& accessionSuffix) {
    if (v.field != 0) {
        return record.field(v.field);
    }
    if (v.setting != nullptr) {
        return settings.*(v.setting);
    }
    return accessionSuffix;
}

// Where the text of a line ends: at a CR or LF, or at a Ctrl-Z, the DOS
// end-of-file mark, which a file written on the PC may carry after its line
// (or in place of its line end) and which a reader of raw file bytes passes on.
std::string_view text_of(std::string_view line) {
    return line.substr(0, std::min(line.find_first_of("\r\n\x1a"), line.size()));
}

bool is_control(char c) {
    return static_cast<unsigned char>(c) < 32;
}

// In a data file blanks in front of a value never count, also inside quotes:
// a typed value with leading blanks loads back without them, whichever form
// it was written in.
std::string_view without_leading_blanks(std::string_view text) {
    return text.substr(std::min(text.find_first_not_of(' '), text.size()));
}

// Takes values off the front of a line by the reading rules.
class ValueScanner {
public:
    ValueScanner(std::string_view line, int location, LeadingBlanks blanks)
        : m_text(text_of(line).substr(0, record_line_limit_bytes)),
          m_cut(text_of(line).size() > record_line_limit_bytes),
          m_location(location),
          m_keep_blanks(blanks == LeadingBlanks::kept) {}

    // The next value; throws 62 if the line has ended before it.
    std::string next() {
        if (m_ended) {
            throw Failure(FailureCode::input_past_end, m_location);
        }
        const std::size_t start = m_pos;
        const ui::LineValue scanned = ui::scan_line_value(m_text, m_pos);
        m_pos = scanned.end;
        end_value();
        const std::string_view value = kept_or_dropped(scanned, start);
        for (char c : value) {
            if (is_control(c)) {
                throw Failure(FailureCode::io_error, m_location);
            }
        }
        return std::string(value);
    }

private:
    // A plain value begins with the blanks the scan skipped; a quoted one
    // with those inside its quotes.
    std::string_view kept_or_dropped(const ui::LineValue& scanned, std::size_t start) const {
        if (!m_keep_blanks) {
            return scanned.quoted ? without_leading_blanks(scanned.text) : scanned.text;
        }
        return scanned.quoted ? scanned.text : m_text.substr(start, scanned.end - start);
    }

    // Steps over the comma that ended a value, or notes the line end. A value
    // running into the read bound is not whole: as if the line ended early.
    void end_value() {
        if (m_pos < m_text.size()) {
            ++m_pos;  // the comma
            return;
        }
        if (m_cut) {
            throw Failure(FailureCode::input_past_end, m_location);
        }
        m_ended = true;
    }

    std::string_view m_text;
    bool m_cut = false;
    int m_location = 0;
    bool m_keep_blanks = false;
    std::size_t m_pos = 0;
    bool m_ended = false;
};

// A value as the line holds it: plain as it is when that reads back as the
// value (less its leading blanks, which reading drops), else in quotes.
std::string written_value(const std::string& value) {
    const std::string_view kept = without_leading_blanks(value);
    return ui::written_line_value(kept) == kept ? value : ui::written_line_value(value);
}

}  // namespace

std::string write_record_line(RecordValues values, const LabelRecord& record,
                              const LabelSettings& settings, std::string_view accessionSuffix) {
    const std::string suffix_text(accessionSuffix);
    std::string line;
    bool first = true;
    for (const auto& v : values) {
        if (!first) {
            line += ',';
        }
        first = false;
        line += written_value(value_at(v, record, settings, suffix_text));
    }
    line += "\r\n";
    return line;
}

void read_record_line(RecordValues values, std::string_view line, LabelRecord& record,
                      LabelSettings& settings, std::string& accessionSuffix, int location,
                      LeadingBlanks blanks) {
    ValueScanner scanner(line, location, blanks);
    LabelRecord new_record = record;
    LabelSettings new_settings = settings;
    std::string new_suffix;
    for (const auto& v : values) {
        value_at(v, new_record, new_settings, new_suffix) = scanner.next();
    }
    record = std::move(new_record);
    settings = std::move(new_settings);
    accessionSuffix = std::move(new_suffix);
}

}  // namespace kadrix::labels

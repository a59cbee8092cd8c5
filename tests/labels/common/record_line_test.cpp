// The record line of each program: the exact bytes written, the round trip
// record -> line -> record, and the reading rules on lines written elsewhere.
#include "labels/common/record_line.h"

#include <gtest/gtest.h>

#include <string>

#include "labels/formats/formats.h"
#include "platform/failure.h"

namespace kadrix::labels {
namespace {

using platform::Failure;
using platform::FailureCode;

// Cases refer to these same objects, so the round trip test can choose what to compare by the
// address of the format.
const FormatTable& s350 = formats::format_350();
const FormatTable& s220 = formats::format_220();
const FormatTable& p100 = formats::format_100();

// The three things a record line is read into, kept together so that a test can build, read and
// compare them as one.
struct Values {
    LabelRecord record;
    LabelSettings settings;
    std::string suffix;
};

// Reading starts from fresh values, so whatever the format does not store stays at its default.
// The 42 is the location that failure_of expects back in a failure. No blank mode is given, so
// leading blanks are dropped.
Values read(const FormatTable& format, std::string_view line) {
    Values v;
    read_record_line(format.record_values, line, v.record, v.settings, v.suffix, 42);
    return v;
}

// The code a line fails with, or nothing.
std::optional<FailureCode> failure_of(const FormatTable& format, std::string_view line) {
    try {
        read(format, line);
        return std::nullopt;
    } catch (const Failure& f) {
        // An EXPECT is needed here: the ASSERT macros return without a value and do not compile in
        // a function that returns one.
        EXPECT_EQ(f.location(), 42);
        return f.code();
    }
}

TEST(RecordLine, HoldsTheProgramsNumberOfValues) {
    // 350 has 12 fields, print option, label size and suffix. 220 has 8 fields, print option and
    // suffix. 100 has 12 fields, print marker, height choice, line width and suffix.
    EXPECT_EQ(s350.record_values.size(), 15u);
    EXPECT_EQ(s220.record_values.size(), 10u);
    EXPECT_EQ(p100.record_values.size(), 16u);
}

TEST(RecordLine, IsWrittenInTheProgramsOrder) {
    LabelRecord r;
    r.field(1) = "00000017";
    r.field(2) = "MOUNTAIN LAKE";
    r.field(3) = "SUMMER";
    // Settings of all three programs are filled in at once, so the lines below also show that a
    // format writes its own settings and leaves out the others.
    LabelSettings s;
    s.print_option = "2";
    s.label_size = "1";
    s.height_choice = "3";
    s.line_width = "28";
    s.print_marker = "LL";
    EXPECT_EQ(write_record_line(s220.record_values, r, s, "SLIDE SET 4"),
              "00000017,MOUNTAIN LAKE,SUMMER,,,,,,2,SLIDE SET 4\r\n");
    EXPECT_EQ(write_record_line(s350.record_values, r, s, "SLIDE SET 4"),
              "00000017,MOUNTAIN LAKE,SUMMER,,,,,,,,,,2,1,SLIDE SET 4\r\n");
    // An empty suffix still has its place: the comma after the line width stays and the line end
    // follows it directly.
    EXPECT_EQ(write_record_line(p100.record_values, r, s, ""),
              "00000017,MOUNTAIN LAKE,SUMMER,,,,,,,,,,LL,3,28,\r\n");
}

TEST(RecordLine, AllEmptyFieldsAreTwelveCommasIn350) {
    LabelRecord r;
    r.field(1) = "00000001";
    LabelSettings s;
    s.print_option = "4";
    s.label_size = "2";
    // One comma follows the accession number and one follows each of the 11 empty fields, 12
    // before the print option.
    EXPECT_EQ(write_record_line(s350.record_values, r, s, "X"), "00000001,,,,,,,,,,,,4,2,X\r\n");
}

// --- round trips -----------------------------------------------------------

struct RoundTrip {
    const char* name;
    const FormatTable& format;
    Values in;
    // This differs from the input where reading drops leading blanks, as in "  INDENTED", which
    // comes back as "INDENTED".
    Values out;  // what reads back
};

// The list fills the fields from 1 upwards and the rest stay empty, so it may hold no more strings
// than a record has fields.
Values values(std::initializer_list<std::string> fields, LabelSettings settings,
              std::string suffix) {
    Values v;
    int n = 1;
    for (const auto& f : fields) v.record.field(n++) = f;
    v.settings = std::move(settings);
    v.suffix = std::move(suffix);
    return v;
}

// The size is empty by default because a 220 line has no place for it and could not bring it back.
LabelSettings slide_settings(std::string option, std::string size = {}) {
    LabelSettings s;
    s.print_option = std::move(option);
    s.label_size = std::move(size);
    return s;
}

// The marker is part of a 100 line, so it is set here to be written and read back with the sizes.
LabelSettings print_settings(std::string height, std::string width) {
    LabelSettings s;
    s.height_choice = std::move(height);
    s.line_width = std::move(width);
    s.print_marker = "LL";
    return s;
}

// Where char is signed these bytes are negative, so a check for control bytes made on plain char
// would wrongly refuse them.
const std::string cp437 = "\x80\x8e\x99\x9a\xe1\xfe\xff";  // Ç Ä Ö Ü ß ■ and byte 255

const RoundTrip round_trips[] = {
    {"350 full", s350,
     values({"00000017", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K"},
            slide_settings("4", "2"), "SET 4"),
     values({"00000017", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K"},
            slide_settings("4", "2"), "SET 4")},
    {"350 empty values and empty suffix", s350,
     values({"00000018", "", "", "LAST"}, slide_settings("1", "1"), ""),
     values({"00000018", "", "", "LAST"}, slide_settings("1", "1"), "")},
    {"350 leading blanks are dropped", s350,
     values({"00000019", "  INDENTED", " X"}, slide_settings("2", "1"), "  SUFFIX"),
     values({"00000019", "INDENTED", "X"}, slide_settings("2", "1"), "SUFFIX")},
    {"220 bytes from 128 up", s220,
     values({"0000001\x80", cp437, "", "", "", "", "", cp437}, slide_settings("3"), cp437),
     values({"0000001\x80", cp437, "", "", "", "", "", cp437}, slide_settings("3"), cp437)},
    {"220 empty suffix", s220, values({"00000020", "LAKE"}, slide_settings("2"), ""),
     values({"00000020", "LAKE"}, slide_settings("2"), "")},
    {"100 sizes and marker", p100,
     values({"00000021", "A", "", "", "", "", "", "", "", "", "", "L"}, print_settings("5", "48"),
            "S"),
     values({"00000021", "A", "", "", "", "", "", "", "", "", "", "L"}, print_settings("5", "48"),
            "S")},
    {"100 trailing blanks and inner quotes stay", p100,
     values({"00000022", "A \"B\" ", "12\" X 16\""}, print_settings("1", "23"), ""),
     values({"00000022", "A \"B\" ", "12\" X 16\""}, print_settings("1", "23"), "")},
    {"100 a comma from a quoted file stays whole", p100,
     values({"00000023", "ONE, TWO"}, print_settings("2", "28"), "S"),
     values({"00000023", "ONE, TWO"}, print_settings("2", "28"), "S")},
};

TEST(RecordLine, RoundTripsRecordToLineToRecord) {
    for (const auto& c : round_trips) {
        SCOPED_TRACE(c.name);
        const std::string line =
            write_record_line(c.format.record_values, c.in.record, c.in.settings, c.in.suffix);
        // Without this guard, size() - 2 on a shorter line would wrap to a huge position and
        // substr would throw.
        ASSERT_GE(line.size(), 2u);
        EXPECT_EQ(line.substr(line.size() - 2), "\r\n");
        Values got = read(c.format, line.substr(0, line.size() - 2));
        // Settings the format does not store come back untouched (empty here).
        EXPECT_EQ(got.record, c.out.record);
        EXPECT_EQ(got.suffix, c.out.suffix);
        // For 100 the settings can be compared whole, since the ones its line does not store are
        // empty on both sides. The slide formats are checked by the settings they store, and 220
        // must leave the label size empty.
        if (&c.format == &p100) {
            EXPECT_EQ(got.settings, c.out.settings);
        } else {
            EXPECT_EQ(got.settings.print_option, c.out.settings.print_option);
            EXPECT_EQ(got.settings.label_size, &c.format == &s350 ? c.out.settings.label_size : "");
        }
    }
}

TEST(RecordLine, OnlyACommaValueIsQuotedWhenWritten) {
    LabelRecord r;
    r.field(1) = "00000023";
    r.field(2) = "ONE, TWO";
    // Without the quotes the comma would split the value in two when read, and the values after it
    // would move one place.
    EXPECT_EQ(write_record_line(s220.record_values, r, slide_settings("1"), ""),
              "00000023,\"ONE, TWO\",,,,,,,1,\r\n");
}

// --- double quotes ------------------------------------------------------------

// A line with inch marks, a title in quotes and a quoted stretch holding a
// comma: fifteen values, each read as it stands and written back the same.
TEST(RecordLine, QuotesInsideValuesAreText) {
    // Fields 2 and 4 both open with a quote but have text after the closing one, so the quotes
    // belong to the value. In field 4 the quoted stretch still shields its comma from splitting
    // the value.
    const std::string line =
        "QLOSS001,\"Sunset\" by Ann,8\" x 10\" glossy,\"A, B\" and C,,,,,,,,,1,2,QL";
    const Values v = read(s350, line);
    EXPECT_EQ(v.record.field(1), "QLOSS001");
    EXPECT_EQ(v.record.field(2), "\"Sunset\" by Ann");
    EXPECT_EQ(v.record.field(3), "8\" x 10\" glossy");
    EXPECT_EQ(v.record.field(4), "\"A, B\" and C");
    EXPECT_EQ(v.record.field(5), "");
    EXPECT_EQ(v.settings.print_option, "1");
    EXPECT_EQ(v.settings.label_size, "2");
    EXPECT_EQ(v.suffix, "QL");
    // Field 4 is written without further quotes although it holds a comma, as its own opening
    // stretch protects that comma when the line is read again.
    EXPECT_EQ(write_record_line(s350.record_values, v.record, v.settings, v.suffix), line + "\r\n");
}

// One value, field 2 of a 220 line: how it reads, the form it is written in,
// and that the written form reads back to the same value.
TEST(RecordLine, QuotedValuesReadAndWriteByOneRule) {
    // The three strings follow one value through reading and writing. The file form and the
    // written form may differ: "  A,B" in quotes reads as A,B and is written in quotes without the
    // blanks, while "LAKE" loses quotes it does not need.
    struct QuoteCase {
        const char* name;
        std::string in_line;  // field 2 as a file holds it
        std::string value;    // what it reads as
        std::string written;  // how the value is written
    };
    const QuoteCase cases[] = {
        // quoted: only blanks between the closing quote and the comma
        {"a comma inside quotes", "\"A, B\"", "A, B", "\"A, B\""},
        {"blanks after the closing quote", "\"A, B\"   ", "A, B", "\"A, B\""},
        {"a plain value in quotes", "  \"LAKE\"", "LAKE", "LAKE"},
        {"blanks inside the quotes in front", "\"  A,B\"", "A,B", "\"A,B\""},
        {"empty quotes", "\"\"", "", ""},
        {"a quoted blank", "\" \"", "", ""},
        // literal: anything else after the closing quote, or none
        {"a title in quotes", "\"Sunset\" by Ann", "\"Sunset\" by Ann", "\"Sunset\" by Ann"},
        {"inch marks", "8\" x 10\" glossy", "8\" x 10\" glossy", "8\" x 10\" glossy"},
        {"a comma inside a literal", "\"A, B\" and C", "\"A, B\" and C", "\"A, B\" and C"},
        {"two quoted stretches", "\"A\" \"B\"", "\"A\" \"B\"", "\"A\" \"B\""},
        {"doubled quotes", "\"A\"\"B\"", "\"A\"\"B\"", "\"A\"\"B\""},
        {"an unclosed quote", "\"SET 4", "\"SET 4", "\"SET 4"},
        {"a lone quote", "\"", "\"", "\""},
        {"trailing blanks stay", "A \"B\"  ", "A \"B\"  ", "A \"B\"  "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Seven commas follow the value: one ends field 2 and six end the empty fields 3 to 8.
        // Then come the option and the suffix.
        const Values v = read(s220, "00000017," + c.in_line + ",,,,,,,1,S");
        EXPECT_EQ(v.record.field(2), c.value);
        // An empty field 3 and the suffix S show that a comma inside the value did not push the
        // later values along.
        EXPECT_EQ(v.record.field(3), "");
        EXPECT_EQ(v.suffix, "S");
        const std::string line =
            write_record_line(s220.record_values, v.record, v.settings, v.suffix);
        EXPECT_EQ(line, "00000017," + c.written + ",,,,,,,1,S\r\n");
        // The written line goes back in with its CR LF still on, so the reader has to stop at the
        // line end by itself.
        EXPECT_EQ(read(s220, line).record, v.record);
    }
}

// --- reading lines written elsewhere ----------------------------------------

TEST(RecordLine, ReadsByTheRules) {
    // Fields 2 and 8 are the first and last text fields of a 220 line. Together with the option
    // and the suffix they show a value that slipped out of place.
    struct ReadCase {
        const char* name;
        std::string line;
        std::string field2;
        std::string field8;
        std::string option;
        std::string suffix;
    };
    // CR, LF and Ctrl-Z all end the text, and what follows them is not examined, not even a byte
    // 1. The same holds for anything after the comma that closes the tenth value. The case with a
    // NUL adds it as a char, because a string built from a plain literal would stop there.
    const ReadCase cases[] = {
        {"plain", "00000017,A,B,C,D,E,F,G,2,S", "A", "G", "2", "S"},
        {"blanks before values skipped, after kept", "00000017,  A ,,,,,,  G,   2, S ", "A ", "G",
         "2", "S "},
        {"empty last value before the line end", "00000017,A,,,,,,,1,", "A", "", "1", ""},
        {"values after the last are ignored", "00000017,A,,,,,,,1,S,EXTRA,MORE", "A", "", "1", "S"},
        {"quoted values are taken without quotes", "\"00000017\",\"A, B\",,,,,,\"G\",\"1\",\"S\"",
         "A, B", "G", "1", "S"},
        {"text after a closing quote keeps the quotes", "00000017,\"A\"JUNK,,,,,,,1,S", "\"A\"JUNK",
         "", "1", "S"},
        {"an unclosed quote is text up to the comma", "00000017,\"A,,,,,,G,2,S", "\"A", "G", "2",
         "S"},
        {"an unclosed quote in the last value", "00000017,,,,,,,,1,\"SET 4", "", "", "1",
         "\"SET 4"},
        {"blanks after a closing quote are dropped", "00000017,\"A\"  ,,,,,,\"G\" ,1,\"S\"  ", "A",
         "G", "1", "S"},
        {"a Ctrl-Z ends the text", "00000017,A,,,,,,,1,S\x1a", "A", "", "1", "S"},
        {"a Ctrl-Z ends it before other bytes", "00000017,A,,,,,,,1,S\x1a\x01JUNK", "A", "", "1",
         "S"},
        {"a stray CR ends the line", "00000017,A,,,,,,,1,S\rJUNK", "A", "", "1", "S"},
        {"an LF in the text ends the line", "00000017,A,,,,,,,1,S\nJUNK", "A", "", "1", "S"},
        {"control bytes after the last value are ignored",
         std::string("00000017,A,,,,,,,1,S,") + '\0' + '\x01', "A", "", "1", "S"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Values v = read(s220, c.line);
        EXPECT_EQ(v.record.field(1), "00000017");
        EXPECT_EQ(v.record.field(2), c.field2);
        EXPECT_EQ(v.record.field(8), c.field8);
        EXPECT_EQ(v.settings.print_option, c.option);
        EXPECT_EQ(v.suffix, c.suffix);
    }
}

TEST(RecordLine, KeptLeadingBlanksReadAsTheFileHoldsThemAndWriteBackTheSameBytes) {
    // The lines carry their CR LF because they are compared whole with what is written.
    struct KeptCase {
        const char* name;
        std::string line;
        std::string field2;
        std::string suffix;
    };
    const KeptCase cases[] = {
        {"blanks before a plain value", "00000017,  A,,,,,,,1,  S\r\n", "  A", "  S"},
        {"blanks inside quotes", "00000017,\"  A, B\",,,,,,,1,S\r\n", "  A, B", "S"},
        {"a value of blanks only", "00000017,   ,,,,,,,1,\r\n", "   ", ""},
        {"no blanks", "00000017,A,,,,,,,1,S\r\n", "A", "S"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Values v;
        // The call is made directly, as the read helper has no way to ask for kept blanks.
        read_record_line(s220.record_values, c.line, v.record, v.settings, v.suffix, 42,
                         LeadingBlanks::kept);
        EXPECT_EQ(v.record.field(2), c.field2);
        EXPECT_EQ(v.suffix, c.suffix);
        // The bytes match only for lines already in written form: "  A, B" needs its quotes for
        // the comma, while a value of blanks alone is written bare.
        EXPECT_EQ(write_record_line(s220.record_values, v.record, v.settings, v.suffix), c.line);
    }
}

TEST(RecordLine, RefusesLinesThatAreNoRecord) {
    // The 5000 letters go past the read bound, so the text runs out before the tenth value and the
    // line fails as too short, not as a bad byte.
    const std::string huge_value(5000, 'A');
    struct BadCase {
        const char* name;
        const FormatTable& format;
        std::string line;
        FailureCode code;
    };
    // Text that ends before the last value gives input_past_end, so a 350 line with 15 values
    // fails in 100, which wants 16. A control byte inside a value gives io_error. The binary line
    // has the nine commas of a 220 line, so its bytes alone refuse it. Its "\x7f" stands apart
    // from "ELF" because the hex escape would otherwise take in the E.
    const BadCase cases[] = {
        {"an empty line", s220, "", FailureCode::input_past_end},
        {"one value fewer", s220, "00000017,A,,,,,,,1", FailureCode::input_past_end},
        {"fields of 220 in a 350 reader", s350, "00000017,A,,,,,,,1,S",
         FailureCode::input_past_end},
        {"350 line read by 100", p100, "00000017,,,,,,,,,,,,4,2,X", FailureCode::input_past_end},
        {"a NUL byte in a value", s220, std::string("0000") + '\0' + "017,,,,,,,,1,S",
         FailureCode::io_error},
        {"a tab in a value", s220, "00000017,A\tB,,,,,,,1,S", FailureCode::io_error},
        {"a Ctrl-Z before the last value", s220, "00000017,A,,,,,,,1\x1a,S",
         FailureCode::input_past_end},
        {"a control byte at the end of the last value", s220, "00000017,A,,,,,,,1,S\x1b",
         FailureCode::io_error},
        {"a binary line", s220, std::string("\x7f") + "ELF\x02\x01\x01,,,,,,,,,",
         FailureCode::io_error},
        {"a value longer than the read bound", s220, "00000017," + huge_value + ",,,,,,,1,S",
         FailureCode::input_past_end},
        {"values beyond the read bound", s220,
         "00000017,,,,,,,," + std::string(record_line_limit_bytes, ' ') + "1,S",
         FailureCode::input_past_end},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A line that reads without failure gives an empty optional, which equals no code, so an
        // accepted line fails the test as well.
        EXPECT_EQ(failure_of(c.format, c.line), c.code);
    }
}

TEST(RecordLine, ValuesWithinTheBoundReadFromAHugeLine) {
    // Ten values and a comma come first, then a tail of 100000 bytes. The bound limits how far the
    // values may reach, not how long the line may be.
    const std::string line = "00000017,A,,,,,,,1,S," + std::string(100000, 'J');
    const Values v = read(s220, line);
    EXPECT_EQ(v.suffix, "S");
}

TEST(RecordLine, AFailedReadChangesNothing) {
    Values v = values({"OLD", "KEEP"}, slide_settings("3", "1"), "SUF");
    const Values before = v;
    // Two values are there where 350 needs fifteen. A reader that stored values as it went would
    // have replaced OLD with NEW before running out, so nothing may be stored until the whole line
    // has been read.
    EXPECT_THROW(read_record_line(s350.record_values, "NEW,X", v.record, v.settings, v.suffix, 1),
                 Failure);
    EXPECT_EQ(v.record, before.record);
    EXPECT_EQ(v.settings, before.settings);
    EXPECT_EQ(v.suffix, before.suffix);
}

TEST(RecordLine, ReadingReplacesEveryValueOfTheTableAndNoOther) {
    Values v = values({"OLD", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K"},
                      slide_settings("3", "2"), "SUF");
    // The height choice has no place in a 220 line, so it must still be "4" after the read. The
    // label size "2" is there for the same reason.
    v.settings.height_choice = "4";
    read_record_line(s220.record_values, "NEW,,,,,,,,1,", v.record, v.settings, v.suffix, 1);
    EXPECT_EQ(v.record.field(1), "NEW");
    // An empty value is stored like any other: field 8 held "G" and the suffix "SUF", and both end
    // up empty.
    EXPECT_EQ(v.record.field(8), "");
    EXPECT_EQ(v.record.field(9), "H");  // 220 has no field 9
    EXPECT_EQ(v.settings.print_option, "1");
    EXPECT_EQ(v.settings.label_size, "2");
    EXPECT_EQ(v.settings.height_choice, "4");
    EXPECT_EQ(v.suffix, "");
}

}  // namespace
}  // namespace kadrix::labels

// The record of one item as the label programs keep it, and the label
// settings that travel with it into its data file. All values are texts, as
// the data files hold them; a value read from a file may lie outside the
// lists the menus offer.
#pragma once

#include <array>
#include <span>
#include <string>

namespace kadrix::labels {

inline constexpr int max_fields = 12;

struct LabelRecord {
    // Field 1 (the accession number) to field 12; `220` uses 1 to 8.
    std::array<std::string, max_fields> fields{};

    std::string& field(int n) { return fields[static_cast<std::size_t>(n - 1)]; }
    const std::string& field(int n) const { return fields[static_cast<std::size_t>(n - 1)]; }
    friend bool operator==(const LabelRecord&, const LabelRecord&) = default;
};

struct LabelSettings {
    std::string print_option;   // "1" to "4" (350, 220): labels A; A-B; A-C; A-D
    std::string label_size;     // "1" or "2" (350): 7/16 or 1/2 by 1 7/8 inch
    std::string height_choice;  // "1" to "5" (100)
    std::string line_width;     // "23", "28", "33", "38" or "48" (100)
    std::string print_marker;   // "LL" once a print run has ended (100)
    friend bool operator==(const LabelSettings&, const LabelSettings&) = default;
};

inline constexpr const char* accession_placeholder = "********";
// What print_marker holds once a print run has ended (100).
inline constexpr const char* printed_marker = "LL";

// The suffix prompt takes an accessionSuffix of at most this many characters.
inline constexpr int accession_suffix_width = 15;

// Where one value of a data file's record line lives: a field, a setting, or
// (neither) the accessionSuffix. A program's record line is a list of them,
// in the order of its format table.
struct RecordValue {
    int field = 0;                                  // 1 to 12, or 0
    std::string LabelSettings::*setting = nullptr;  // when not a field
};

using RecordValues = std::span<const RecordValue>;

constexpr RecordValue field_value(int n) {
    return RecordValue{n, nullptr};
}
constexpr RecordValue setting_value(std::string LabelSettings::*setting) {
    return RecordValue{0, setting};
}
inline constexpr RecordValue suffix_value{};

}  // namespace kadrix::labels

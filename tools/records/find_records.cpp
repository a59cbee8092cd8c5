// Find: every data file read in name order and matched in code page 437,
// with letters folded to upper case, the accented pairs included.
#include <algorithm>
#include <array>

#include "platform/cp437.h"
#include "platform/files/dos_name.h"
#include "platform/visible_text.h"
#include "tools/records/record_commands.h"
#include "tools/records/records_folder.h"

namespace kadrix::records {

namespace {

// The code page's accented lower-case letters that have an upper-case one
// (c, u, e, a, a ring, ae, o and n with their marks), which the DOS names'
// folding of a to z leaves as they are.
struct CasePair {
    unsigned char lower;
    unsigned char upper;
};
constexpr CasePair accented_pairs[] = {
    {0x87, 0x80}, {0x81, 0x9A}, {0x82, 0x90}, {0x84, 0x8E},
    {0x86, 0x8F}, {0x91, 0x92}, {0x94, 0x99}, {0xA4, 0xA5},
};

std::array<unsigned char, 256> upper_case_table() {
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 256; ++c) {
        table[static_cast<std::size_t>(c)] =
            static_cast<unsigned char>(platform::dos_upper(static_cast<char>(c)));
    }
    for (const auto& pair : accented_pairs) {
        table[pair.lower] = pair.upper;
    }
    return table;
}

const auto upper_case = upper_case_table();

std::string folded(std::string_view cp437) {
    std::string out(cp437);
    for (char& c : out) {
        c = static_cast<char>(upper_case[static_cast<unsigned char>(c)]);
    }
    return out;
}

// `values` is the buffer the record's folded values go into, kept from one
// record to the next so that a walk of many records does not allocate for
// each.
bool holds_every(const tools::SavedRecord& saved, const std::vector<std::string>& texts,
                 std::vector<std::string>& values) {
    values.resize(saved.table->record_values.size());
    auto into = values.begin();
    for (const auto& v : saved.table->record_values) {
        into->assign(v.field != 0           ? saved.record.field(v.field)
                     : v.setting != nullptr ? saved.settings.*(v.setting)
                                            : saved.accessionSuffix);
        for (char& c : *into) {
            c = static_cast<char>(upper_case[static_cast<unsigned char>(c)]);
        }
        ++into;
    }
    return std::all_of(texts.begin(), texts.end(), [&](const std::string& text) {
        return std::any_of(values.begin(), values.end(), [&](const std::string& value) {
            return value.find(text) != std::string::npos;
        });
    });
}

}  // namespace

int find_records(const FindRequest& request, std::ostream& out, std::ostream& err) {
    std::vector<std::string> texts;
    for (const auto& text : request.texts) {
        const auto cp437 = platform::utf8_to_cp437(text);
        if (!cp437) {
            err << "kadrix-records: \"" << platform::visible_text(text)
                << "\" holds a character that code page 437 cannot hold, so no record holds it\n";
            return exit_bad_input;
        }
        texts.push_back(folded(*cp437));
    }
    RecordsFolder folder(request.folder);
    if (auto why = folder.missing()) {
        err << "kadrix-records: " << *why << "\n";
        return exit_bad_input;
    }
    int unread = 0;
    try {
        const auto walk = folder.walk(request.formats);
        for (const auto& told : folder.skipped(walk)) {
            err << "kadrix-records: " << told << "\n";
            ++unread;
        }
        std::vector<std::string> values;
        walk.for_each_file([&](const platform::FolderWalk::File& file) {
            const auto read = folder.read(walk, file);
            if (!read.record) {
                if (!read.problem.empty()) {
                    err << "kadrix-records: " << read.problem << "\n";
                    ++unread;
                }
                return;
            }
            if (holds_every(*read.record, texts, values)) {
                out << file.name << "  " << platform::cp437_to_utf8(read.record->record.field(2))
                    << "\n";
            }
        });
    } catch (const platform::Failure& failure) {
        err << "kadrix-records: " << folder.shown() << ": " << failure_words(failure.code())
            << "\n";
        return exit_bad_input;
    }
    return unread > 0 ? exit_bad_input : exit_done;
}

}  // namespace kadrix::records

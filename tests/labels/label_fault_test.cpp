// The fault matrix: every failure the label programs trap, injected on the
// virtual PC in each program at the step where it happens in use, as one
// table. Each row checks what the operator sees (the screen command, the
// message with its place and colours), the tone, the pauses, whether all
// files were closed, where the program goes on and which trap is then in
// force, and that no file on the disk was lost or damaged.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include "tests/labels/label_session.h"

namespace kadrix::labels::testing {
namespace {

namespace fs = std::filesystem;
using platform::colours;
using platform::Colours;
using platform::DriveStep;
using platform::FailureCode;
using platform::VirtualPrinter;

// Counting exactly this tone tells the general error trap from traps that show a notice silently.
// The watcher also uses it to find the key wait that follows a failure.
const platform::Sound trap_tone = platform::tone_of(37, 50);
// These screen commands are compared whole with the last one sent, so a changed coordinate fails a
// row just as a wrong screen name does.
const std::string notice_003 = "~X:S=003,(1,1),(8,51),(10,15)/";
const std::string notice_004 = "~X:S=004,(1,1),(8,51),(10,15)/";
const std::string misc = "~X:S=MISC,(10,41),(16,80),(10,20)/";
const std::string saving_box = "~X:S=350B,(17,1),(24,48),(13,28)/";
const std::string copies_box = "~X:S=350B,(1,1),(8,48),(13,5)/";
// Expected where the trap writes its message without sending a screen: the log then still ends on
// the command the load listing sent.
const std::string listing_edge = "~X:S=LOAD100,(3,73),(18,80),(3,73)/";
const Colours yellow = colours(14, 0);

// What this test knows of each program, written down apart from the code.
struct Program {
    std::string name;          // "350"
    int lines_per_copy;        // of the record the rows type: label A, or height "1"
    bool condensed;            // bytes 15 and 18 around a run
    std::string other_notice;  // the printer error trap's notice for other codes
    // Seconds that the message of a failed save stays up. No program goes below 2, the limit from
    // which the checks count a pause as the trap's own.
    int save_pause_s;
    // The trap in force once the record form is back after a failed save.
    ErrorTrap after_save_failure;
    bool printer_rows;  // the general error trap knows 24, 25 and 27
    int cant_continue_pause_s;
    bool cant_continue_lists;  // else the start menu
    Colours wait_colours;
    // Put on the disk before every row of the matrix. It is both the file that the load rows read
    // and the one that a failed save under the same number must leave byte for byte. Unused fields
    // stand empty between their commas, because a line with too few values ends in the past-end
    // error.
    std::string previous_file;  // a record saved before, under 00000017

    std::string ext() const { return "." + name; }
    std::string load_screen() const { return "~X:S=LOAD" + name + "/"; }
};

const Program p350{.name = "350",
                   .lines_per_copy = 3,
                   .condensed = true,
                   .other_notice = notice_003,
                   .save_pause_s = 3,
                   .after_save_failure = ErrorTrap::general,
                   .printer_rows = true,
                   .cant_continue_pause_s = 3,
                   .cant_continue_lists = false,
                   .wait_colours = yellow,
                   .previous_file = "00000017,OLD RECORD,,,,,,,,,,,1,1,OLD\r\n"};
const Program p220{.name = "220",
                   .lines_per_copy = 3,
                   .condensed = true,
                   .other_notice = notice_004,
                   .save_pause_s = 3,
                   .after_save_failure = ErrorTrap::save,
                   .printer_rows = true,
                   .cant_continue_pause_s = 3,
                   .cant_continue_lists = false,
                   .wait_colours = colours(15, 0),
                   .previous_file = "00000017,OLD RECORD,,,,,,,1,OLD\r\n"};
const Program p100{.name = "100",
                   .lines_per_copy = 2,
                   .condensed = false,
                   .other_notice = notice_004,
                   .save_pause_s = 2,
                   .after_save_failure = ErrorTrap::save,
                   .printer_rows = false,
                   .cant_continue_pause_s = 2,
                   .cant_continue_lists = true,
                   .wait_colours = yellow,
                   .previous_file = "00000017,OLD RECORD,,,,,,,,,,,LL,1,23,OLD\r\n"};

// Where the program must be waiting once the keys have run out; expect_next turns each value into
// checks on the step, the state and the screen.
enum class Next { start_menu, record_form, load_listing };

// Row and column count from 1. The text is read for exactly its own length, and the colours are
// compared at its first cell.
struct Shown {
    int row = 0;
    int col = 0;
    std::string text;
    Colours colours{};
};

// The defaults describe a failure without tone or closing of files that returns to the record form
// with no trap in force. A row names what differs, and its builders below fill in what a whole
// group shares.
struct FaultRow {
    std::string name;
    const Program* program = nullptr;
    // Runs after the previous record is on the disk and before the files are listed, so a file
    // made here must also survive the run unchanged. It may be empty when the keys alone cause the
    // failure.
    std::function<void(Session&)> arrange;  // files and faults before the run
    Script keys;                            // to the failure and past it
    std::string command;                    // the last screen command when the trap shows
    std::optional<Shown> shown = {};        // on the screen then
    int tones = 0;                          // of the error trap, 37 Hz for 50 ticks
    std::vector<int> pauses;                // of 2 s and more
    int close_all = 0;                      // times all files were closed
    Next next = Next::record_form;
    ErrorTrap trap_after = ErrorTrap::none;
    // Unset means the printer is not looked at. An empty string is a real expectation: the first
    // run was begun but not one byte came out.
    std::optional<std::string> printed = {};  // the bytes of the failed run
    std::set<std::string> written = {};       // files the row saves on purpose
};

// --- the ways to each failure ---------------------------------------------------

// A record of field 1 and field 2, confirmed: the copies prompt waits.
Script confirmed_record(const Program& p, const char* accession = "00000017") {
    // Enter ends each of the two fields, and Y answers the confirmation, which leaves the program
    // waiting for the number of copies.
    return to_form(p.name) + line(accession) + line("MOUNTAIN LAKE") + typed("y");
}
Script printed_record(const Program& p, const char* accession = "00000017") {
    return confirmed_record(p, accession) + typed("2");
}
Script loading(const Program& p, const char* name) {
    return to_load(p.name) + line(name);
}
// Loaded, confirmed with Ins and Y, then Home at the copies prompt.
Script alignment_after_load(const Program& p) {
    return loading(p, "00000017") + Script{keys::enter, keys::ins} + typed("y") +
           Script{keys::home};
}
// The first two keys must not end the wait for the drive; only the space bar does. If x and Enter
// got through, the load listing would take them as input and the expected tone count of 1 would no
// longer hold. The test also knows the waiting rows by this ending.
const Script wait_keys = typed("x") + Script{keys::enter} + typed(" ");

// Gives the first lines of a run by repeating the copy: with three lines to a copy, four lines are
// accession, name, blank, accession; with two, the blank line is never reached. The accession
// number is fixed, so rows that print another one cannot use this text.
std::string copy_lines(const Program& p, int lines) {
    const std::string all[] = {"00000017 - SET 4\r\n", "MOUNTAIN LAKE\r\n", "\r\n"};
    std::string out;
    for (int i = 0; i < lines; ++i) out += all[i % p.lines_per_copy];
    return out;
}

// Run and line count from 1. The lambda copies its arguments because the row is run long after
// this function has returned.
auto printer_fault(FailureCode code, int run, int line) {
    return [=](Session& s) { s.vpc.printer.inject(VirtualPrinter::Fault{code, run, line}); };
}
// Fails the step once, the next time it happens, so a retry after the trap succeeds unless the
// drive is also set not ready.
auto drive_fault(DriveStep step, FailureCode code) {
    return [=](Session& s) { s.vpc.drives.fail_next(step, code); };
}

// --- the table --------------------------------------------------------------------

void add_printer_rows(std::vector<FaultRow>& rows, const Program& p) {
    // Failing lines are given in terms of the copy's length. For three lines they are 5, 1, 6 and
    // 4; for two lines they are 4, 1, 4 and 3, so there the first and third case hit the same
    // line.
    const int L = p.lines_per_copy;
    const std::string si = p.condensed ? "\x0f" : "";
    struct Case {
        const char* name;
        FailureCode code;
        int line;
        std::string notice;
    };
    // The last case borrows a disk code that a printer does not raise, to reach the branch for
    // codes without a notice of their own; that is where the programs differ.
    const Case cases[] = {
        {"printer timeout at line 2 of copy 2", FailureCode::device_timeout, L + 2, notice_003},
        {"printer fault at line 1 of copy 1", FailureCode::device_fault, 1, notice_004},
        {"out of paper at the last line of copy 2", FailureCode::out_of_paper, 2 * L, notice_004},
        {"another printer code", FailureCode::disk_full, L + 1, p.other_notice},
    };
    for (const auto& c : cases) {
        FaultRow r{.name = c.name,
                   .program = &p,
                   .arrange = printer_fault(c.code, 1, c.line),
                   .keys = printed_record(p),
                   .command = c.notice,
                   .pauses = {3},
                   .next = Next::record_form,
                   .trap_after = ErrorTrap::printer};
        r.printed = c.line == 1 ? "" : si + copy_lines(p, c.line - 1);
        rows.push_back(r);
    }
    // The alignment pattern finds no trap in 350 and 100, 220's general one.
    const bool general = p.name == "220";
    // Even with no trap installed the failure must show the notice and return to the record form.
    // Only the general trap sounds the tone, hence one tone in 220 and none in the others.
    rows.push_back({.name = "printer timeout in the alignment pattern before any trap",
                    .program = &p,
                    .arrange = printer_fault(FailureCode::device_timeout, 1, 1),
                    .keys = confirmed_record(p) + Script{keys::home},
                    .command = notice_003,
                    .tones = general ? 1 : 0,
                    .pauses = {3},
                    .next = Next::record_form,
                    .trap_after = general ? ErrorTrap::general : ErrorTrap::none});
    // After a load the general error trap is in force; 100 has no printer rows.
    FaultRow after_load{.name = "out of paper in the alignment pattern after a load",
                        .program = &p,
                        .arrange = printer_fault(FailureCode::out_of_paper, 1, 1),
                        .keys = alignment_after_load(p),
                        .command = notice_004,
                        .tones = 1,
                        .pauses = {3},
                        .next = Next::record_form,
                        .trap_after = ErrorTrap::general};
    // In 100 the general trap has no entry for out of paper, so it falls back to the error number
    // and line on the top row and returns to the start menu.
    if (!p.printer_rows) {
        after_load.command = copies_box;  // the fallback sends no screen
        after_load.shown = Shown{1, 1, "ERROR  27  IN LINE 2510 ", yellow};
        after_load.next = Next::start_menu;
    }
    rows.push_back(after_load);
}

void add_save_rows(std::vector<FaultRow>& rows, const Program& p) {
    const std::string si = p.condensed ? "\x0f" : "";
    const std::string dc2 = p.condensed ? "\x12" : "";
    // Builds a row for a failed save, with the parts all of them share. Without keys of its own a
    // row prints two copies and goes on to the save, where the arranged fault waits.
    auto save_trap = [&](std::string name, std::function<void(Session&)> arrange,
                         Script keys = {}) {
        FaultRow r{.name = std::move(name),
                   .program = &p,
                   .arrange = std::move(arrange),
                   .keys = keys.empty() ? printed_record(p) : keys,
                   .command = misc,
                   .pauses = {p.save_pause_s},
                   .close_all = 1,
                   .next = Next::record_form,
                   .trap_after = p.after_save_failure};
        // The save comes after the print run, so its failure must find the labels complete: both
        // copies and, in a condensed run, the closing byte 18.
        r.printed = si + copy_lines(p, 2 * p.lines_per_copy) + dc2;
        return r;
    };
    rows.push_back(
        save_trap("disk full at the write", drive_fault(DriveStep::write, FailureCode::disk_full)));
    // This state and the not-ready one below last until they are lifted, unlike a fault that
    // strikes once; the test lifts both after the run.
    rows.push_back(save_trap("a write-protected data disk at the save",
                             [](Session& s) { s.vpc.drives.set_write_protected('B'); }));
    rows.push_back(save_trap("the data drive not ready at the save",
                             [](Session& s) { s.vpc.drives.set_not_ready('B'); }));
    // No fault is arranged, since the asterisk in the typed number makes the file name invalid by
    // itself.
    FaultRow bad_name =
        save_trap("an accession number no DOS file takes", {}, printed_record(p, "0000001*"));
    // The labels carry the other accession number, so the shared expected text does not apply.
    bad_name.printed.reset();
    rows.push_back(bad_name);
    // A failure at the close (the commit: a flush or the rename) is a record
    // not saved in every program, whatever the host said.
    const std::pair<const char*, FailureCode> at_close[] = {
        {"an I/O error at the close", FailureCode::io_error},
        {"disk full or over quota at the close", FailureCode::disk_full},
        {"another device at the close", FailureCode::access_error},
        {"write-protected at the close", FailureCode::write_protected},
        {"the data drive not ready at the close", FailureCode::not_ready},
    };
    for (const auto& [name, code] : at_close) {
        rows.push_back(save_trap(name, drive_fault(DriveStep::close_output, code)));
    }
    // 100 after a save: the save error trap still takes a printer failure.
    if (p.name == "100") {
        // The fault sits in run 2: run 1 prints the record, whose save succeeds, and Home at the
        // next copies prompt starts the alignment pattern. The save trap then answers for a
        // printer failure, with its own screen, pause and closing of files. Number 00000018 is
        // used because 00000017 is already on the disk and must not change.
        FaultRow r = save_trap("out of paper in the alignment pattern after a save",
                               printer_fault(FailureCode::out_of_paper, 2, 1),
                               printed_record(p, "00000018") + typed("y") + line("00000019") +
                                   line("") + typed("y") + Script{keys::home});
        r.written = {"00000018.100"};
        r.printed.reset();
        rows.push_back(r);
    }
}

void add_probe_rows(std::vector<FaultRow>& rows, const Program& p) {
    // Three different causes at one step lead to one and the same message. Going to the load
    // screen writes an empty probe file, which is why write protection shows up before anything is
    // loaded.
    const std::pair<const char*, std::function<void(Session&)>> cases[] = {
        {"the data drive not ready at the probe",
         [](Session& s) { s.vpc.drives.set_not_ready('B'); }},
        {"a write-protected data disk at the probe",
         [](Session& s) { s.vpc.drives.set_write_protected('B'); }},
        {"disk full at the probe's close",
         drive_fault(DriveStep::close_output, FailureCode::disk_full)},
    };
    for (const auto& [name, arrange] : cases) {
        // Unlike the load failures below, this one sounds no tone and closes no files, so those
        // counts stay at 0. The keys end on the way into the load, where the probe fails.
        rows.push_back(
            {.name = name,
             .program = &p,
             .arrange = arrange,
             .keys = to_load(p.name),
             .command = p.load_screen(),
             .shown = Shown{18, 10, "DISK OR DRIVE NOT READY, RITE PROTECT? FORMATTING?", yellow},
             .pauses = {3},
             .next = Next::start_menu,
             .trap_after = ErrorTrap::probe});
    }
}

void add_load_rows(std::vector<FaultRow>& rows, const Program& p) {
    // Builds the row of an ordinary load failure under the general trap: one tone, the message on
    // row 18 for two seconds, all files closed, and the listing again. The rows that behave
    // otherwise start from this and change what differs.
    auto message = [&](std::string name, std::function<void(Session&)> arrange, Script keys,
                       std::string text) {
        return FaultRow{.name = std::move(name),
                        .program = &p,
                        .arrange = std::move(arrange),
                        .keys = std::move(keys),
                        .command = p.load_screen(),
                        .shown = Shown{18, 20, std::move(text), yellow},
                        .tones = 1,
                        .pauses = {2},
                        .close_all = 1,
                        .next = Next::load_listing,
                        .trap_after = ErrorTrap::general};
    };
    auto put = [&](std::string name, std::string bytes) {
        // Captures by value, the program's description included, because name and bytes are gone
        // by the time the row is run.
        return [=](Session& s) { s.put_file(name + p.ext(), bytes); };
    };
    const std::string past_end = " INPUT PAST END - FILE FORMATION ERROR";
    // Nothing is arranged: the only record on the disk is 00000017, so this name is not found.
    rows.push_back(message("file not found", {}, loading(p, "00000000"),
                           "B:00000000 FILE NOT FOUND ON DISK "));
    rows.push_back(message("a bad file name", {}, loading(p, "A*"), " BAD FILE NAME"));
    // A name that points to the parent directory is refused like any other bad name, before a file
    // outside the data folder can be opened.
    rows.push_back(message("a name that climbs out", {}, loading(p, "..\\X"), " BAD FILE NAME"));
    // INTAL is the empty probe file that the program itself has written on the way to the load, so
    // it exists without being arranged and holds no values.
    rows.push_back(message("the probe file: input past end", {}, loading(p, "INTAL"), past_end));
    rows.push_back(message("an empty file", put("EMPTY", ""), loading(p, "EMPTY"), past_end));
    rows.push_back(
        message("fewer values", put("SHORT", "SHORT,ONLY\r\n"), loading(p, "SHORT"), past_end));
    // 200,000 characters without a comma or a line end are one single value, so the read runs out
    // of data just as with a short record.
    rows.push_back(message("one huge line", put("HUGE", std::string(200'000, 'A')),
                           loading(p, "HUGE"), past_end));
    // The length 6 is given because the bytes contain zeros, at which a plain C string would end.
    // The literal is split after \x7f because the E that follows would be read as another hex
    // digit. The commas supply enough values, so the failure comes from the content and not from
    // the end of the file.
    rows.push_back(message("a binary file",
                           put("BINARY", std::string("\x7f"
                                                     "ELF\0\0",
                                                     6) +
                                             ",,,,,,,,,,,,,,,,\n"),
                           loading(p, "BINARY"), " FILE FORMATION ERROR"));
    // Capturing p by reference is sound only because it refers to one of the constants at
    // namespace scope, which outlive the rows.
    rows.push_back(message(
        "a directory named like a data file",
        [&p](Session& s) { fs::create_directory(s.data_folder() / ("FOLDER" + p.ext())); },
        loading(p, "FOLDER"), " PATH / FILE ACCESS ERROR "));
    // The file is there; the fault at the open alone brings out this message.
    rows.push_back(message("path not found at the open",
                           drive_fault(DriveStep::open_input, FailureCode::path_not_found),
                           loading(p, "00000017"), " PATH NOT FOUND "));

    // For failures that wait for the operator instead of pausing: the wait keys are added to the
    // end, and no pause of two seconds or more may occur. The message, the tone and the return to
    // the listing stay the same.
    auto waits = [&](std::string name, std::function<void(Session&)> arrange, Script keys,
                     std::string text) {
        FaultRow r =
            message(std::move(name), std::move(arrange), keys + wait_keys, std::move(text));
        r.pauses = {};
        return r;
    };
    // The fault strikes the listing itself, before a name is typed. It strikes once, so the
    // listing drawn after the space bar succeeds.
    rows.push_back(waits("the drive not ready at the listing",
                         drive_fault(DriveStep::list, FailureCode::not_ready), to_load(p.name),
                         "B: DISK DRIVE NOT READY"));
    rows.push_back(waits("the drive not ready at the read",
                         drive_fault(DriveStep::read, FailureCode::not_ready),
                         loading(p, "00000017"), "B: DISK DRIVE NOT READY"));
    rows.push_back(waits("a bad disk at the read",
                         drive_fault(DriveStep::read, FailureCode::media_error),
                         loading(p, "00000017"), " BAD DISK"));

    // The message goes to the top left corner instead of row 18. After it 100 returns to the
    // listing, while 350 and 220 go back to the start menu.
    FaultRow cant = message("the program cannot continue",
                            drive_fault(DriveStep::open_input, FailureCode::cant_continue),
                            loading(p, "00000017"), "");
    cant.command = listing_edge;  // the message needs no screen
    cant.shown = Shown{1, 1, " CAN'T CONTINUE ", yellow};
    cant.pauses = {p.cant_continue_pause_s};
    cant.next = p.cant_continue_lists ? Next::load_listing : Next::start_menu;
    rows.push_back(cant);

    // Code 55 has no entry in the trap, which falls back to the number and line and returns to the
    // start menu without closing all files. None is left open all the same, because it was the
    // open that failed.
    FaultRow other = message("a code the trap does not know",
                             drive_fault(DriveStep::open_input, FailureCode::file_already_open),
                             loading(p, "00000017"), "");
    other.command = listing_edge;
    other.shown = Shown{1, 1, "ERROR  55  IN LINE 2640 ", yellow};
    other.pauses = {3};
    other.close_all = 0;
    other.next = Next::start_menu;
    rows.push_back(other);
}

std::vector<FaultRow> fault_matrix() {
    std::vector<FaultRow> rows;
    // The rows keep these pointers, which stay valid because the three descriptions are constants
    // at namespace scope.
    for (const Program* p : {&p350, &p220, &p100}) {
        add_printer_rows(rows, *p);
        add_save_rows(rows, *p);
        add_probe_rows(rows, *p);
        add_load_rows(rows, *p);
    }
    return rows;
}

// --- the run ----------------------------------------------------------------------

std::map<std::string, std::string> files_on_disk(const Session& s) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(s.data_folder())) {
        const std::string name = e.path().filename().string();
        // A directory has no bytes to read, so a fixed text stands for it; the row that arranges a
        // directory can then be compared before and after like the others.
        files[name] = e.is_regular_file() ? s.file(name) : "<directory>";
    }
    return files;
}

// The screen as the trap shows it: at its first pause of 2 seconds or more,
// or at the first key read after its tone (the drive-not-ready wait).
struct TrapMoment {
    bool seen = false;
    std::string command;
    std::string text;
    Colours colours{};
    std::string wait_line1, wait_line2;
    Colours wait_colours{};
};

// Hooks into the program's waits, the points where the screen is complete and holds still. The
// hook keeps references to the session, the row and the moment, so all three must outlive the run.
void watch(Session& s, const FaultRow& row, TrapMoment& m) {
    auto capture = [&s, &row, &m] {
        // Only the first matching wait counts; a later one would overwrite the trap's screen with
        // what the program drew afterwards.
        if (m.seen)
            return;
        m.seen = true;
        m.command = s.display.log().empty() ? "" : s.last_command();
        if (row.shown) {
            m.text =
                s.text(row.shown->row, row.shown->col, static_cast<int>(row.shown->text.size()));
            m.colours = s.colours_at(row.shown->row, row.shown->col);
        }
        // The two lines of the wait box are read in every row but compared only in rows that end
        // with the wait keys. The lengths 21 and 26 are those of the expected texts.
        m.wait_line1 = s.text(10, 20, 21);
        m.wait_line2 = s.text(12, 20, 26);
        m.wait_colours = s.colours_at(10, 20);
    };
    // The capture function is copied into the hook, since it is a local that is gone when watch
    // returns.
    s.on_wait = [&s, capture](const Wait& w) {
        // The limit of 2 seconds leaves out the one-second pause that belongs to redrawing the
        // record form.
        const bool trap_pause = w.kind == WaitKind::pause && w.seconds >= 2;
        // Key reads before the tone are the ordinary input that leads up to the failure.
        const bool after_trap_tone = w.kind == WaitKind::key_read && s.sounds(trap_tone) > 0;
        if (trap_pause || after_trap_tone)
            capture();
    };
}

// Checks where the program stopped, both in its state and on the screen, as the step alone would
// not show whether the form or the listing was redrawn.
void expect_next(Session& s, const FaultRow& row) {
    const FormatTable& t = table_of(row.program->name);
    switch (row.next) {
        case Next::start_menu:
            EXPECT_EQ(s.program().step(), start_menu_step(t)) << "the start menu";
            break;
        case Next::record_form:
            EXPECT_EQ(s.program().step(), LabelStep::field) << "the record form";
            EXPECT_EQ(s.state().field_number, 1);
            EXPECT_EQ(s.text(3, 20, 8), s.state().record.field(1)) << "redrawn with its values";
            // Without this the comparison below could pass on an empty field, as zero characters
            // match any screen.
            EXPECT_FALSE(s.state().record.field(2).empty());
            EXPECT_EQ(s.text(4, 20, static_cast<int>(s.state().record.field(2).size())),
                      s.state().record.field(2));
            break;
        case Next::load_listing:
            EXPECT_EQ(s.program().step(), LabelStep::load_listing) << "the load listing";
            // 38 is the length of the longest message expected on this row, the one for input past
            // end, so no tail of any of them may be left.
            EXPECT_EQ(s.text(18, 20, 38), std::string(38, ' ')) << "the message row blanked";
            break;
    }
}

TEST(FaultMatrix, EveryTrapShowsItsMessageAndGoesOnWhereItSays) {
    for (const FaultRow& row : fault_matrix()) {
        const Program& p = *row.program;
        SCOPED_TRACE(p.name + ": " + row.name);
        // Every row gets a new session, so no trap, fault or file carries over from the row
        // before.
        Session s(table_of(p.name));
        s.put_file("00000017" + p.ext(), p.previous_file);
        if (row.arrange)
            row.arrange(s);
        // Taken after the arrangement, so the files it made are guarded as well as the previous
        // record.
        const auto before = files_on_disk(s);
        TrapMoment m;
        watch(s, row, m);

        s.run(row.keys);
        s.vpc.drives.set_not_ready('B', false);
        s.vpc.drives.set_write_protected('B', false);

        // Without a captured moment the comparisons below would only hold empty defaults against
        // the row. The assertion ends the whole test, so later rows are not run.
        ASSERT_TRUE(m.seen) << "no trap";
        EXPECT_EQ(m.command, row.command);
        if (row.shown) {
            EXPECT_EQ(m.text, row.shown->text);
            EXPECT_EQ(m.colours, row.shown->colours);
        }
        // Compares the tail of the keys from the back. The size test has to come first, because
        // this form of std::equal would read past the front of a script shorter than the wait
        // keys.
        const bool waited = row.keys.size() >= wait_keys.size() &&
                            std::equal(wait_keys.rbegin(), wait_keys.rend(), row.keys.rbegin());
        if (waited) {
            EXPECT_EQ(m.wait_line1, "DISK DRIVE NOT READY ");
            EXPECT_EQ(m.wait_line2, "ENTER SPACE BAR WHEN READY");
            EXPECT_EQ(m.wait_colours, p.wait_colours);
        }
        EXPECT_EQ(s.sounds(trap_tone), row.tones);
        // Shorter pauses belong to ordinary drawing. The whole list is compared, so a message
        // shown twice or an additional wait fails too.
        std::vector<int> long_pauses;
        for (int pause : s.pauses())
            if (pause >= 2)
                long_pauses.push_back(pause);
        EXPECT_EQ(long_pauses, row.pauses);
        EXPECT_EQ(s.drives.close_all_calls(), row.close_all);
        EXPECT_EQ(s.drives.open_files(), 0u) << "no file left open";
        expect_next(s, row);
        EXPECT_EQ(s.state().trap, row.trap_after);
        if (row.printed) {
            // Guards the index below. A run that failed at its first line still counts as a run,
            // with no bytes in it.
            ASSERT_FALSE(s.vpc.printer.runs().empty());
            EXPECT_EQ(s.vpc.printer.runs()[0].bytes, *row.printed);
        }

        // Nothing on the disk lost or damaged; nothing new but the probe file
        // and what the row saves on purpose.
        const auto after = files_on_disk(s);
        // First every file from before must be there with the same bytes; the loop after it then
        // looks only at files that are new.
        for (const auto& [name, bytes] : before) {
            ASSERT_TRUE(after.count(name)) << name << " lost";
            EXPECT_EQ(after.at(name), bytes) << name << " changed";
        }
        for (const auto& [name, bytes] : after) {
            if (before.count(name) || row.written.count(name))
                continue;
            // The one new file allowed without being named by the row is the probe file, and it
            // must still be empty.
            EXPECT_EQ(name, "INTAL" + p.ext()) << "a stray file";
            EXPECT_EQ(bytes, "");
        }
    }
}

// Two failures in a row are handled alike, and a drive that stays not ready
// brings the trap back after the space bar.
TEST(FaultMatrix, FailuresInARowAreEachHandledAfresh) {
    for (const Program* p : {&p350, &p220, &p100}) {
        SCOPED_TRACE(p->name);
        Session s(table_of(p->name));
        std::vector<std::string> messages;
        s.on_wait = [&](const Wait& w) {
            // Two seconds is the pause of the load messages. The 34 cells read cover the text with
            // its closing blank.
            if (w.kind == WaitKind::pause && w.seconds == 2)
                messages.push_back(s.text(18, 20, 34));
        };
        // The second name is typed straight after the first failure, which works only if the trap
        // has brought the listing back, ready for input.
        s.run(loading(*p, "00000000") + line("00000001"));
        EXPECT_EQ(messages, (std::vector<std::string>{"B:00000000 FILE NOT FOUND ON DISK ",
                                                      "B:00000001 FILE NOT FOUND ON DISK "}));
        EXPECT_EQ(s.sounds(trap_tone), 2);
        EXPECT_EQ(s.program().step(), LabelStep::load_listing);

        Session stuck(table_of(p->name));
        stuck.put_file("00000017" + p->ext(), p->previous_file);
        const Script to_name_end = loading(*p, "00000017");
        std::size_t reads = 0;
        stuck.on_wait = [&](const Wait& w) {
            // Not ready from the read of the file on, through the space bar.
            if (w.kind == WaitKind::key_read && ++reads == to_name_end.size())
                stuck.vpc.drives.set_not_ready('B');
        };
        // Enter must leave the wait standing, and the space bar then retries. The drive is still
        // not ready, so the listing fails in turn: one tone for the read and one for the listing
        // make the two expected below.
        stuck.run(to_name_end + Script{keys::enter} + typed(" "));
        EXPECT_EQ(stuck.sounds(trap_tone), 2) << "the listing failed again after the space bar";
        EXPECT_EQ(stuck.text(10, 20, 21), "DISK DRIVE NOT READY ");
        EXPECT_EQ(stuck.state().record.field(2), "") << "nothing read";
        stuck.vpc.drives.set_not_ready('B', false);
        EXPECT_EQ(stuck.file("00000017" + p->ext()), p->previous_file);
    }
}

// After a failed save 220 sends its form screen and enters the record form
// at its entry, which asks for the previous accession number when the one
// held is not eight characters long; 350 and 100 redraw the form at once,
// 350 in (15, 0) with its general error trap in force.
TEST(FaultMatrix, AFailedSaveGoesOnAtEachProgramsRecordForm) {
    const std::tuple<const Program*, LabelStep, ErrorTrap> cases[] = {
        {&p350, LabelStep::field, ErrorTrap::general},
        {&p220, LabelStep::accession_prompt, ErrorTrap::save},
        {&p100, LabelStep::field, ErrorTrap::save},
    };
    for (const auto& [p, next, trap] : cases) {
        SCOPED_TRACE(p->name);
        Session s(table_of(p->name));
        // The run starts at the save, so what the menus and the form would have filled in is set
        // by hand: drive, settings and record. The settings are given by position and depend on
        // the order of LabelSettings' members; one set serves all three programs.
        s.state().drive_spec = "B:";
        s.state().settings = {"1", "1", "1", "23", "LL"};
        s.state().record.field(1) = "00000017";
        // Three characters instead of eight, which is what sends 220 to its accession prompt.
        s.state().previous_accession = "123";
        s.vpc.drives.fail_next(DriveStep::write, FailureCode::disk_full);
        Colours after_trap{};
        s.on_wait = [&](const Wait& w) {
            // The redraw's pause; the accession prompt has none.
            if (w.kind == WaitKind::pause && w.seconds == 1)
                after_trap = s.vpc.console.current_colours();
        };
        // With no keys in the script the program goes from the failed save to the first step that
        // needs one and stops there, so the step read next is where the trap led.
        s.run({}, LabelStep::save);
        EXPECT_EQ(s.program().step(), next);
        EXPECT_EQ(s.state().trap, trap);
        EXPECT_EQ(s.count("~X:S=220/"), p->name == "220" ? 1 : 0);
        // In 220 no one-second pause comes, so the captured colours keep their default; they are
        // compared only for the program whose redraw colours matter here.
        if (p->name == "350") {
            EXPECT_EQ(after_trap, colours(15, 0));
        }
        // Not moved on by the save; 220's accession prompt offers its zeros.
        EXPECT_EQ(s.state().previous_accession, p->name == "220" ? "00000000" : "123");
        // The write failed, so not even a partial file may stand under the record's name.
        EXPECT_FALSE(s.has_file("00000017" + p->ext()));
    }
}

}  // namespace
}  // namespace kadrix::labels::testing

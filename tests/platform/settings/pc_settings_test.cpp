// The PC settings file: defaults, good files, every kind of bad line with its
// message and line number, the places from the environment, and the load.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>

#include "platform/settings/command_words.h"
#include "platform/settings/pc_settings.h"
#include "platform/settings/private/settings_file.h"
#include "tests/support/pc_test_support.h"

namespace kadrix::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const SettingsPlaces places{"/home/ann/.config/kadrix/pc.conf", "/home/ann",
                            "/home/ann/.local/share/kadrix/printer.prn",
                            "/home/ann/.local/state/kadrix/printer.log"};

}  // namespace

// Readable failures: the settings as a settings file would say them.
void PrintTo(const PcSettings& s, std::ostream* out) {
    // Googletest finds this function through the namespace of PcSettings, which is why the unnamed
    // namespace is closed before it and opened again after it. Drives that are not set are passed
    // over.
    for (int i = 0; i < drive_count; ++i) {
        if (s.drives[static_cast<std::size_t>(i)]) {
            *out << char('A' + i) << "=" << *s.drives[static_cast<std::size_t>(i)] << " ";
        }
    }
    *out << "printer=" << static_cast<int>(s.printer.kind) << " " << s.printer.path;
    // Brackets round each word keep an empty word visible and show where a word with blanks ends.
    for (const auto& word : s.printer.command) {
        *out << " [" << word << "]";
    }
    *out << " timeout=" << s.printer.timeout.count() << "ms sound=" << static_cast<int>(s.sound);
}

namespace {

// The defaults with one change made to them, so an expected value states only what the file's text
// sets, and all that the text leaves alone is checked to be at its default.
PcSettings with(const std::function<void(PcSettings&)>& change) {
    PcSettings settings = default_pc_settings(places);
    change(settings);
    return settings;
}

// Gives the slot itself, so assigning to the result sets the drive. The letter has to be a capital
// from A to Z: 'C' gives slot 2, and a small letter would fall outside.
std::optional<fs::path>& drive(PcSettings& s, char letter) {
    return s.drives[static_cast<std::size_t>(letter - 'A')];
}

TEST(PcSettings, DefaultsHoldWithNoSettings) {
    const PcSettings defaults = default_pc_settings(places);
    EXPECT_EQ(defaults.printer.kind, PrinterKind::file);
    EXPECT_EQ(defaults.printer.path, places.default_printer_file);
    EXPECT_EQ(defaults.printer.timeout, 10s);
    EXPECT_EQ(defaults.sound, SoundMode::bell);
    // The folders in force come from the settings and the start folder together. Only slot 2,
    // drive C:, is filled in from the start folder; the other letters stay without a folder.
    const auto folders = defaults.drive_folders("/srv/start");
    for (int i = 0; i < drive_count; ++i) {
        EXPECT_EQ(folders[i], i == 2 ? std::optional<fs::path>("/srv/start") : std::nullopt)
            << char('A' + i);
    }
    // Nothing, blank lines, both kinds of comment, and a section header with no keys under it all
    // leave the defaults as they are.
    for (const char* text : {"", "\n\n", "# only a comment\n; and another\n", "[drives]\n"}) {
        EXPECT_EQ(parse_pc_settings(text, places), SettingsResult(defaults)) << text;
    }
}

TEST(PcSettings, ASetDriveCReplacesTheStartFolder) {
    const PcSettings settings = with([](PcSettings& s) { drive(s, 'C') = "/srv/labels"; });
    // The start folder is still passed in, but the setting for C: goes before it.
    EXPECT_EQ(settings.drive_folders("/srv/start")[2], fs::path("/srv/labels"));
}

// Each text is parsed against the same places, so "~" becomes /home/ann, and the whole settings
// are compared, not only the keys that the text names.
TEST(PcSettings, GoodFiles) {
    const struct {
        const char* what;
        std::string text;
        PcSettings expected;
    } cases[] = {
        {"every setting",
         "# PC settings\n"
         "[drives]\n"
         "A = /media/floppy\n"
         "C = ~/collection\n"
         "\n"
         "[printer]\n"
         "destination = command lp -d LABELS -o raw\n"
         "timeout = 30\n"
         "[sound]\n"
         "speaker = off\n",
         with([](PcSettings& s) {
             drive(s, 'A') = "/media/floppy";
             drive(s, 'C') = "/home/ann/collection";
             // A command has no path, so that member is empty and the words hold the program and
             // its arguments.
             s.printer = {PrinterKind::command, {}, {"lp", "-d", "LABELS", "-o", "raw"}, 30s};
             s.sound = SoundMode::off;
         })},
        {"names in any case, letters with a colon, blanks and tabs",
         "  [DRIVES]  \n\tb: =\t/mnt/b \n Z=/z\n[Sound]\nSpeaker = Console\n",
         with([](PcSettings& s) {
             // The line was "b:" between tabs and blanks: the letter is raised to a capital, and
             // the colon and the blanks are dropped.
             drive(s, 'B') = "/mnt/b";
             drive(s, 'Z') = "/z";
             s.sound = SoundMode::console;
         })},
        {"CR LF line ends and a byte order mark",
         "\xEF\xBB\xBF[printer]\r\ndestination = device /dev/usb/lp0\r\n", with([](PcSettings& s) {
             // Set one by one, so the default timeout stays, as the text does not name it. The
             // carriage returns and the byte order mark must leave no trace in the path.
             s.printer.kind = PrinterKind::device;
             s.printer.path = "/dev/usb/lp0";
         })},
        {"a file path with blanks, normalised",
         "[printer]\ndestination = FILE /srv/my labels/../out.prn\n",
         with([](PcSettings& s) { s.printer.path = "/srv/out.prn"; })},
        {"quoted command words",
         "[printer]\ndestination = command lp -d \"Label Printer\" -o'raw' ''\n",
         with([](PcSettings& s) {
             s.printer.kind = PrinterKind::command;
             // The defaults hold the printer file's path, and a command destination has to empty
             // it; otherwise the comparison fails.
             s.printer.path.clear();
             // Quotes inside a word join up with it, so -o'raw' gives -oraw, and '' on its own
             // gives an empty word that still counts as an argument.
             s.printer.command = {"lp", "-d", "Label Printer", "-oraw", ""};
         })},
        {"= inside a value, and a home folder path",
         "[printer]\ndestination = file ~/a=b.prn\n[drives]\nD = ~\n", with([](PcSettings& s) {
             // Only the first "=" of a line divides key from value; the second belongs to the file
             // name. "~" alone, as for drive D, is the home folder itself.
             s.printer.path = "/home/ann/a=b.prn";
             drive(s, 'D') = "/home/ann";
         })},
        {"a section given twice", "[drives]\nA = /a\n[sound]\n[drives]\nB = /b\n",
         with([](PcSettings& s) {
             // The second [drives] adds to the first and does not start it afresh, so A is still
             // set when B is.
             drive(s, 'A') = "/a";
             drive(s, 'B') = "/b";
         })},
    };
    for (const auto& c : cases) {
        const auto result = parse_pc_settings(c.text, places);
        // An error is shown with its line and message, and the row ends there because std::get
        // below would throw on it.
        if (const auto* error = std::get_if<SettingsError>(&result)) {
            ADD_FAILURE() << c.what << ": line " << error->line << ": " << error->message;
            continue;
        }
        EXPECT_EQ(std::get<PcSettings>(result), c.expected) << c.what;
    }
}

TEST(PcSettings, BadLinesNameTheirLineAndWhatIsWrong) {
    const struct {
        std::string text;
        int line;
        std::string message;
    } cases[] = {
        // structure
        {"C = /x\n", 1, "\"C\" comes before any [section]"},
        {"[drives]\njust words\n", 2, "expected \"[section]\" or \"key = value\""},
        {"[drives]\n= /x\n", 2, "a key is missing before \"=\""},
        {"[printer\n", 1, "a section header ends with \"]\""},
        {"[printers]\n", 1,
         "unknown section [printers] (the sections are [drives], [printer] and [sound])"},
        {"[drives]\nA = /a\x01\n", 2, "the line holds a control character"},
        {"# fine\r\n\r\n[sound]\r\n\r\nvolume = 3\r\n", 5,
         "unknown key \"volume\" in [sound] (the key is speaker)"},
        {"[printer]\ncolour = red\n", 2,
         "unknown key \"colour\" in [printer] (the keys are destination, timeout, outline, "
         "offset, scale, sheet, code, start, flush and max-pages)"},
        {"[drives]\nC =\n", 2, "no value for \"C\""},
        // drives
        {"[drives]\nCD = /x\n", 2, "\"CD\" is not a drive letter (A to Z)"},
        {"[drives]\n1 = /x\n", 2, "\"1\" is not a drive letter (A to Z)"},
        {"[drives]\nC = labels\n", 2, "\"labels\" is not an absolute path (start it with / or ~/)"},
        {"[drives]\nC = ~ann/x\n", 2, "\"~ann/x\" is not an absolute path (start it with / or ~/)"},
        {"[drives]\nC = /a\n\nc: = /b\n", 4, "drive C is already set on line 2"},
        // printer
        {"[printer]\ndestination = fax 0123\n", 2,
         "unknown printer destination \"fax\" (use file PATH, device PATH, command PROGRAM "
         "ARGUMENTS... or pdf FOLDER)"},
        {"[printer]\ndestination = file\n", 2, "a printer file needs a path"},
        {"[printer]\ndestination = device  \n", 2, "a printer device needs a path"},
        {"[printer]\ndestination = device lp0\n", 2,
         "\"lp0\" is not an absolute path (start it with / or ~/)"},
        {"[printer]\ndestination = command\n", 2, "a printer command needs a program to run"},
        {"[printer]\ndestination = command \"\" -x\n", 2,
         "a printer command needs a program to run"},
        {"[printer]\ndestination = command lp -d \"LABELS\n", 2, "unterminated \" quote"},
        {"[printer]\ndestination = file /a\ndestination = file /b\n", 3,
         "destination is already set on line 2"},
        {"[printer]\ntimeout = 0\n", 2,
         "the printer timeout is whole seconds from 1 to 3600, not \"0\""},
        {"[printer]\ntimeout = 3601\n", 2,
         "the printer timeout is whole seconds from 1 to 3600, not \"3601\""},
        {"[printer]\ntimeout = 5s\n", 2,
         "the printer timeout is whole seconds from 1 to 3600, not \"5s\""},
        {"[printer]\ntimeout = -1\n", 2,
         "the printer timeout is whole seconds from 1 to 3600, not \"-1\""},
        {"[printer]\ntimeout = 99999999999\n", 2,
         "the printer timeout is whole seconds from 1 to 3600, not \"99999999999\""},
        // sound
        {"[sound]\nspeaker = loud\n", 2, "unknown speaker \"loud\" (use bell, console or off)"},
    };
    for (const auto& c : cases) {
        const auto result = parse_pc_settings(c.text, places);
        // The expected side is wrapped as a result, so a text that is wrongly accepted fails here
        // as well, and does so without a throw.
        EXPECT_EQ(result, SettingsResult(SettingsError{c.line, c.message})) << c.text;
    }
}

TEST(PcSettings, TildeNeedsAKnownHome) {
    // An empty home stands for HOME not being set. The path cannot be completed then, and the line
    // is refused instead of being taken as a relative path.
    const SettingsPlaces no_home{"", "", "printer.prn", ""};
    EXPECT_EQ(parse_pc_settings("[drives]\nC = ~/x\n", no_home),
              SettingsResult(SettingsError{
                  2, "~ stands for the home folder, and it is not known (HOME is not set)"}));
}

TEST(PcSettings, TheMessageNamesTheFile) {
    EXPECT_EQ(describe({4, "no value for \"C\""}, "/home/ann/.config/kadrix/pc.conf"),
              "/home/ann/.config/kadrix/pc.conf, line 4: no value for \"C\"");
    EXPECT_EQ(describe({0, "it is not a plain file"}, "/x/pc.conf"),
              "/x/pc.conf: it is not a plain file");
}

TEST(CommandWords, SplitLikeAShellButInterpretNothing) {
    using Words = std::vector<std::string>;
    const struct {
        std::string text;
        // Either the words or a message saying why the text cannot be split; the last row expects
        // the message.
        CommandWords words;
    } cases[] = {
        {"", Words{}},
        {"  lp  -d\tLABELS ", Words{"lp", "-d", "LABELS"}},
        {"a \"b c\" 'd \"e\"'", Words{"a", "b c", "d \"e\""}},
        {"x\"y\"'z' \"\"", Words{"xyz", ""}},
        {"echo $HOME `id` ; rm -rf * > f \\n",
         Words{"echo", "$HOME", "`id`", ";", "rm", "-rf", "*", ">", "f", "\\n"}},
        {"lp 'LABELS", std::string("unterminated ' quote")},
    };
    for (const auto& c : cases) {
        // Blanks and tabs divide words only outside quotes, and one kind of quote is an ordinary
        // character inside the other. x"y"'z' is a single word, xyz. Dollar signs, backquotes,
        // semicolons, stars and backslashes come through as they stand.
        EXPECT_EQ(split_command_words(c.text), c.words) << c.text;
    }
}

// What the settings report and the printer log write of a command reads back
// as the same words, whatever quotes and blanks they hold.
TEST(CommandWords, JoinedWordsReadBackAsThemselves) {
    // The hard words are those that hold both kinds of quote, for which no single pair of quotes
    // will do, and those that would vanish or fall apart without quotes: the empty word and the
    // ones with a blank or a tab.
    const std::vector<std::vector<std::string>> commands = {
        {"lp", "-d", "LABELS", "-o", "raw"},
        {"lp", "-t", "o'clock"},
        {"lp", "-t", "a\"b"},
        {"lp", "-t", "a\"b'c\"d'e"},
        {"lp", "-t", "'", "\"", "'\""},
        {"lp", "-t", "", "two words", "tab\there"},
    };
    for (const auto& words : commands) {
        const std::string text = join_command_words(words);
        // Checks the meaning and not the spelling: joining may quote as it likes, provided that
        // splitting gives the same words again.
        EXPECT_EQ(split_command_words(text), CommandWords{words}) << text;
    }
    // Here the spelling is fixed too: a word is put in the kind of quote that it does not hold,
    // and words that need none stay bare.
    EXPECT_EQ(join_command_words({"lp", "-t", "o'clock", "a\"b"}), "lp -t \"o'clock\" 'a\"b'");
}

TEST(SettingsPlaces, FollowTheXdgRules) {
    using Env = std::map<std::string, std::string, std::less<>>;
    const struct {
        Env env;
        SettingsPlaces places;  // settings_file: the user's, as if it were there
    } cases[] = {
        {{{"HOME", "/home/ann"}},
         {"/home/ann/.config/kadrix/pc.conf", "/home/ann",
          "/home/ann/.local/share/kadrix/printer.prn",
          "/home/ann/.local/state/kadrix/printer.log"}},
        {{{"HOME", "/home/ann"},
          {"XDG_CONFIG_HOME", "/cfg"},
          {"XDG_DATA_HOME", "/data"},
          {"XDG_STATE_HOME", "/state"}},
         {"/cfg/kadrix/pc.conf", "/home/ann", "/data/kadrix/printer.prn",
          "/state/kadrix/printer.log"}},
        // relative XDG values are ignored
        {{{"HOME", "/home/ann"},
          {"XDG_CONFIG_HOME", "cfg"},
          {"XDG_DATA_HOME", "data"},
          {"XDG_STATE_HOME", "state"}},
         {"/home/ann/.config/kadrix/pc.conf", "/home/ann",
          "/home/ann/.local/share/kadrix/printer.prn",
          "/home/ann/.local/state/kadrix/printer.log"}},
        {{{"XDG_CONFIG_HOME", "/cfg"}}, {"/cfg/kadrix/pc.conf", "", "printer.prn", ""}},
        {{{"XDG_STATE_HOME", "/state"}}, {"", "", "printer.prn", "/state/kadrix/printer.log"}},
        {{}, {"", "", "printer.prn", ""}},
    };
    for (const auto& c : cases) {
        // The variables and the question whether a file is there are both passed in as functions,
        // so the rows depend neither on the environment of the test run nor on the disk.
        const auto got = settings_places(
            [&](std::string_view name) -> std::optional<std::string> {
                // The map's transparent comparison lets it be searched with the string view
                // directly, without making a string first.
                const auto it = c.env.find(name);
                return it == c.env.end() ? std::nullopt : std::optional(it->second);
            },
            [&](const fs::path& path) { return path == c.places.settings_file; });
        // In the rows that expect no settings file the expected path is empty, which matches none
        // of the places asked about, so none is found.
        EXPECT_EQ(got.settings_file, c.places.settings_file);
        EXPECT_EQ(got.home, c.places.home);
        // Without a home or a data folder this falls back to the bare name printer.prn, a relative
        // path, while the log and the positions are then left empty.
        EXPECT_EQ(got.default_printer_file, c.places.default_printer_file);
        EXPECT_EQ(got.printer_log, c.places.printer_log);
        // the sheet positions are kept beside the printer log
        EXPECT_EQ(got.sheet_positions,
                  c.places.printer_log.empty()
                      ? fs::path{}
                      : c.places.printer_log.parent_path() / "sheet-positions");
    }
}

// The user's file first, then each system folder's; the first that is there
// is in force, and with none the defaults hold.
TEST(SettingsPlaces, TheUsersFileComesBeforeTheSystemFolders) {
    using Paths = std::vector<fs::path>;
    const struct {
        const char* what;
        // Nothing here means that XDG_CONFIG_DIRS is not set, which has to end in /etc/xdg just as
        // a list of relative folders does.
        std::optional<std::string> config_dirs;
        // The order in this list has no effect, since it only answers whether a file is there; two
        // rows give the losing file first to show that the search order decides.
        Paths there;
        Paths search;
        fs::path in_force;
    } cases[] = {
        {"no system folders given: /etc/xdg",
         std::nullopt,
         {"/etc/xdg/kadrix/pc.conf"},
         {"/home/ann/.config/kadrix/pc.conf", "/etc/xdg/kadrix/pc.conf"},
         "/etc/xdg/kadrix/pc.conf"},
        {"the user's file wins",
         std::nullopt,
         {"/etc/xdg/kadrix/pc.conf", "/home/ann/.config/kadrix/pc.conf"},
         {"/home/ann/.config/kadrix/pc.conf", "/etc/xdg/kadrix/pc.conf"},
         "/home/ann/.config/kadrix/pc.conf"},
        {"the folders in their order",
         "/site:/vendor",
         {"/vendor/kadrix/pc.conf", "/site/kadrix/pc.conf"},
         {"/home/ann/.config/kadrix/pc.conf", "/site/kadrix/pc.conf", "/vendor/kadrix/pc.conf"},
         "/site/kadrix/pc.conf"},
        {"relative and empty folders are passed over",
         "rel::/vendor/",
         {"/vendor/kadrix/pc.conf"},
         {"/home/ann/.config/kadrix/pc.conf", "/vendor/kadrix/pc.conf"},
         "/vendor/kadrix/pc.conf"},
        {"only relative folders: /etc/xdg",
         "rel",
         {},
         {"/home/ann/.config/kadrix/pc.conf", "/etc/xdg/kadrix/pc.conf"},
         ""},
        {"none there: the defaults",
         "/site",
         {},
         {"/home/ann/.config/kadrix/pc.conf", "/site/kadrix/pc.conf"},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto got = settings_places(
            [&](std::string_view name) -> std::optional<std::string> {
                // HOME and the system folders are the only variables answered, so the user's file
                // is under /home/ann/.config in all rows.
                if (name == "HOME")
                    return "/home/ann";
                return name == "XDG_CONFIG_DIRS" ? c.config_dirs : std::nullopt;
            },
            [&](const fs::path& path) {
                // Compared in normal form, so that the way a folder was written, such as
                // "/vendor/" with its closing slash, makes no difference.
                return std::find(c.there.begin(), c.there.end(), path.lexically_normal()) !=
                       c.there.end();
            });
        Paths search;
        for (const auto& p : got.settings_search) search.push_back(p.lexically_normal());
        // The list holds every place in the order tried, also those after the file in force,
        // because the settings report prints it when none is found.
        EXPECT_EQ(search, c.search);
        EXPECT_EQ(got.settings_file.lexically_normal(), c.in_force);
    }
}

// A file in a system folder alone is read.
TEST(SettingsFile, ASystemFileAloneMapsTheDrives) {
    const test::TempFolder dir;
    // This folder is named in the environment but not created, so there is no user's file and the
    // search has to go on to the system folders.
    const fs::path user = dir / "user";
    const fs::path system = dir / "system";
    fs::create_directories(system / "kadrix");
    test::write_file(system / "kadrix" / "pc.conf", "[drives]\nB = /srv/archive\n");
    ::setenv("XDG_CONFIG_HOME", user.c_str(), 1);
    ::setenv("XDG_CONFIG_DIRS", ("/nowhere:" + system.string()).c_str(), 1);
    // The places are read while the two variables are set, and these are removed again before the
    // first check, so a check that ends the test cannot leave them behind for others.
    const SettingsPlaces got = settings_places_from_environment();
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("XDG_CONFIG_DIRS");
    // The first system folder, /nowhere, has no file and is passed over for the second.
    EXPECT_EQ(got.settings_file, system / "kadrix" / "pc.conf");
    const auto loaded = load_pc_settings(got);
    // Ends the test on an error result, since std::get on the next line would throw.
    ASSERT_TRUE(std::holds_alternative<PcSettings>(loaded));
    EXPECT_EQ(std::get<PcSettings>(loaded).drives['B' - 'A'], fs::path("/srv/archive"));
}

TEST(SettingsFile, LoadsTheFileOrTheDefaults) {
    const test::TempFolder dir;
    SettingsPlaces at = places;
    at.settings_file = dir / "kadrix" / "pc.conf";
    // The path is filled in but nothing is there yet: a missing file counts as no settings, not as
    // an error.
    EXPECT_EQ(load_pc_settings(at), SettingsResult(default_pc_settings(at)));

    fs::create_directories(at.settings_file.parent_path());
    test::write_file(at.settings_file, "[sound]\nspeaker = off\n");
    // The expected settings are built from places, not from at. The two differ only in where the
    // settings file is, and that is no part of the settings.
    EXPECT_EQ(load_pc_settings(at),
              SettingsResult(with([](PcSettings& s) { s.sound = SoundMode::off; })));

    // The same path is written again, so this load also shows that the file is read anew each
    // time.
    test::write_file(at.settings_file, "[sound]\nspeaker = off\nspeaker = bell\n");
    EXPECT_EQ(load_pc_settings(at),
              SettingsResult(SettingsError{3, "speaker is already set on line 2"}));
}

// The example in docs/pc-settings.md is a file that works.
TEST(SettingsFile, TheDocumentedExampleParses) {
    const char* data = std::getenv("KADRIX_TEST_DATA");
    // The path to the document is built from this variable, so the test stops here when it is not
    // set.
    ASSERT_NE(data, nullptr);
    const std::string doc = test::read_file(fs::path(data) / "../../../docs/pc-settings.md");
    // The first block marked ini is taken as the example; another one put before it in the
    // document would be tested in its place.
    const auto start = doc.find("```ini\n");
    ASSERT_NE(start, std::string::npos);
    // The opening mark with its line end is 7 characters long. Searching from behind it keeps the
    // opening mark from being found as the closing one, and the same 7 is taken off the length
    // below.
    const auto end = doc.find("```", start + 7);
    const auto result = parse_pc_settings(doc.substr(start + 7, end - start - 7), places);
    // Compares the values too, not just that the text parses, so a change to the example has to be
    // repeated here.
    EXPECT_EQ(result, SettingsResult(with([](PcSettings& s) {
                  drive(s, 'C') = "/home/ann/collection";
                  drive(s, 'A') = "/media/floppy";
                  drive(s, 'B') = "/mnt/labels-backup";
                  s.printer = {PrinterKind::command, {}, {"lp", "-d", "LABELS", "-o", "raw"}, 20s};
              })));
}

TEST(SettingsFile, AFileThatIsNoSettingsFileIsAnError) {
    const test::TempFolder dir;
    // Opening a pipe to read normally waits for a writer, so a loader that did not notice the kind
    // of file would hang here instead of failing.
    ASSERT_EQ(::mkfifo((dir / "fifo.conf").c_str(), 0600), 0);  // nobody writes to it
    // One byte over the limit and made of "#" alone, so as text it is a harmless comment and only
    // its size can be the reason for the error.
    const std::string too_large(max_settings_bytes + 1, '#');
    test::write_file(dir / "large.conf", too_large);
    // A folder, a pipe and a device without an end are refused for their kind, the large file for
    // its size. None of them falls back to the defaults, as a missing file does.
    const struct {
        fs::path file;
        SettingsError error;
    } cases[] = {
        {dir.path(), {0, "it is not a plain file"}},
        {dir / "fifo.conf", {0, "it is not a plain file"}},
        {"/dev/zero", {0, "it is not a plain file"}},
        {dir / "large.conf", settings_too_large()},
    };
    for (const auto& c : cases) {
        SettingsPlaces at = places;
        at.settings_file = c.file;
        EXPECT_EQ(load_pc_settings(at), SettingsResult(c.error)) << c.file;
    }
    // The same bound holds for a text given to the parser itself.
    EXPECT_EQ(parse_pc_settings(too_large, places), SettingsResult(settings_too_large()));
    // One byte less is exactly the limit, and that is still accepted: the text is one long
    // comment, which gives the defaults.
    EXPECT_EQ(parse_pc_settings(too_large.substr(1), places),
              SettingsResult(default_pc_settings(places)));
}

}  // namespace
}  // namespace kadrix::platform

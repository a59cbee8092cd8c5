// What kadrix-web reads of requests itself, the users file, the sign-in
// throttle, the workstations' settings and files below a folder: tables of
// cases, without a server.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "web/folder_file.h"
#include "web/http_rules.h"
#include "web/label_runs.h"
#include "web/session_settings.h"
#include "web/sign_in_throttle.h"
#include "web/web_settings.h"
#include "web/web_users.h"

namespace kadrix::web {
namespace {

namespace fs = std::filesystem;
using Steps = std::vector<std::string>;

// A folder of its own for each test that needs files, removed with its contents when the test
// ends, also when an ASSERT leaves early.
class TempFolder {
public:
    TempFolder() {
        std::string tmpl = (fs::temp_directory_path() / "kadrix-web-rules-XXXXXX").string();
        m_path = ::mkdtemp(tmpl.data());
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    const fs::path& path() const { return m_path; }
    // Creates the folders on the way, so "font/a.ttf" needs no preparation. An existing file is
    // replaced, and binary mode keeps the bytes as given.
    void write(const fs::path& name, const std::string& text) const {
        fs::create_directories((m_path / name).parent_path());
        std::ofstream(m_path / name, std::ios::binary) << text;
    }

private:
    fs::path m_path;
};

TEST(WebRules, AssetPathsStayInsideTheFolder) {
    // The steps are the names to walk one by one from the asset folder; nullopt means the target
    // is refused. The query is not part of them: "?v=2" is gone from the font's steps. Escapes
    // count as what they stand for, so "%2e%2e" is refused like "..".
    const struct {
        const char* target;
        std::optional<Steps> steps;
    } cases[] = {
        // The page and its files.
        {"/", Steps{"index.html"}},
        {"/xterm.js", Steps{"xterm.js"}},
        {"/font/DejaVuSansMono.ttf?v=2", Steps{"font", "DejaVuSansMono.ttf"}},
        // Climbing out, in any spelling.
        {"/../etc/passwd", std::nullopt},
        {"/font/../../etc/passwd", std::nullopt},
        {"/%2e%2e/etc/passwd", std::nullopt},
        {"/..%2fetc", std::nullopt},
        {"/..\\etc", std::nullopt},
        {"/./index.html", std::nullopt},
        // Hidden files, empty steps, a folder, no leading slash.
        {"/.kadrix-temporary", std::nullopt},
        {"//index.html", std::nullopt},
        {"/font/", std::nullopt},
        {"index.html", std::nullopt},
        {"http://host/index.html", std::nullopt},
        // Too deep, or a control character.
        {"/a/b/c/d/e/f/g/h/i", std::nullopt},
        {"/index.html\n", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(asset_path_steps(c.target), c.steps) << c.target;
    }
}

TEST(WebRules, SignInFormIsDecodedOrRefused) {
    using Fields = std::map<std::string, std::string>;
    // Fields are split before they are decoded: in "a+b%26c%3D" the plus becomes a space, and the
    // escaped '&' and '=' stay inside the value, giving "a b&c=". An empty body is a valid form
    // without fields, which differs from a refused one.
    const struct {
        const char* body;
        std::optional<Fields> fields;
    } cases[] = {
        {"user=ann&password=secret", Fields{{"user", "ann"}, {"password", "secret"}}},
        {"user=ann&password=a+b%26c%3D", Fields{{"user", "ann"}, {"password", "a b&c="}}},
        {"password=", Fields{{"password", ""}}},
        {"", Fields{}},
        {"user", std::nullopt},                                 // no '='
        {"user=ann&user=bob", std::nullopt},                    // a name twice
        {"password=%zz", std::nullopt},                         // a bad escape
        {"password=%4", std::nullopt},                          // an escape cut short
        {"a=1&b=2&c=3&d=4&e=5&f=6&g=7&h=8&i=9", std::nullopt},  // too many fields
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse_form(c.body), c.fields) << c.body;
    }
}

TEST(WebRules, CookieOriginAndRunNames) {
    // The cookie is found between others, and its name must match whole: "kadrix_session_x" is a
    // different cookie, not a longer spelling of this one.
    EXPECT_EQ(cookie_value("a=1; kadrix_session=abc; b=2", "kadrix_session"), "abc");
    EXPECT_EQ(cookie_value("kadrix_session_x=abc", "kadrix_session"), std::nullopt);
    EXPECT_EQ(cookie_value("", "kadrix_session"), std::nullopt);

    // With no origins named, the origin must be the request's own Host with the scheme in front.
    // The last argument decides the scheme: false expects http and refuses https on the same host,
    // true accepts https. An empty origin and the literal "null" are refused.
    const std::vector<std::string> none;
    EXPECT_TRUE(origin_allowed("http://127.0.0.1:8470", "127.0.0.1:8470", none, false));
    EXPECT_FALSE(origin_allowed("http://evil.example", "127.0.0.1:8470", none, false));
    EXPECT_FALSE(origin_allowed("https://127.0.0.1:8470", "127.0.0.1:8470", none, false));
    EXPECT_TRUE(origin_allowed("https://labels.archive", "labels.archive", none, true));
    EXPECT_FALSE(origin_allowed("", "127.0.0.1:8470", none, false));
    EXPECT_FALSE(origin_allowed("null", "127.0.0.1:8470", none, false));
    // Named origins replace the comparison with the Host, they do not add to it: the same-host
    // origin accepted above is now refused.
    const std::vector<std::string> named = {"https://labels.archive"};
    EXPECT_TRUE(origin_allowed("https://labels.archive", "127.0.0.1:8470", named, false));
    EXPECT_FALSE(origin_allowed("http://127.0.0.1:8470", "127.0.0.1:8470", named, false));

    // A run's name is a plain file name ending in .pdf, with something before the ending, no
    // leading dot and no slash. It can thus be joined to the labels folder without leaving it.
    EXPECT_TRUE(valid_run_name("20240102-143005-350-00000017.pdf"));
    EXPECT_FALSE(valid_run_name(".kadrix-tmp.pdf"));
    EXPECT_FALSE(valid_run_name("../x.pdf"));
    EXPECT_FALSE(valid_run_name("a/b.pdf"));
    EXPECT_FALSE(valid_run_name("labels.prn"));
    EXPECT_FALSE(valid_run_name(".pdf"));

    // The page's message is the word "printed" and a run's name. A name with path steps makes the
    // whole message void, as does an unknown word.
    EXPECT_EQ(parse_page_message("printed 20240102-350.pdf")->run, "20240102-350.pdf");
    EXPECT_EQ(parse_page_message("printed ../../etc/passwd"), std::nullopt);
    EXPECT_EQ(parse_page_message("rm -rf"), std::nullopt);
}

TEST(WebUsers, FileLinesAreUsersOrNamedErrors) {
    const std::string hash = "$y$j9T$abc$def";
    std::string error;
    // Comments and blank lines are skipped, and the carriage return after ann's hash does not
    // spoil her line. The users keep the order of the file, so bob-2 is at index 1.
    const auto users = parse_users("# users\n\nann:" + hash + "\r\nbob-2:" + hash + "\n", error);
    ASSERT_TRUE(users) << error;
    ASSERT_EQ(users->size(), 2U);
    EXPECT_EQ((*users)[1].name, "bob-2");
    EXPECT_EQ((*users)[1].hash, hash);

    const struct {
        std::string text;
        const char* error;
    } bad[] = {
        {"ann\n", "line 1: not NAME:HASH"},
        {"# a\nAnn:" + hash, "line 2: not NAME:HASH"},
        {"../x:" + hash, "line 1: not NAME:HASH"},
        {"ann:plain", "line 1: the hash"},
        {"ann:" + hash + "\nann:" + hash, "line 2: the user is named twice"},
    };
    for (const auto& c : bad) {
        EXPECT_FALSE(parse_users(c.text, error)) << c.text;
        // Only the start is compared, so the rest of a message may change without breaking the
        // test.
        EXPECT_TRUE(error.starts_with(c.error)) << error;
    }
}

TEST(WebUsers, PasswordsAreYescryptHashesThatOnlyTheirPasswordMatches) {
    // The salt is part of the hash, so two hashes of one password differ and yet both match it.
    // Comparing hash texts can therefore never stand in for password_matches.
    const std::string hash = hash_password("correct horse");
    EXPECT_TRUE(hash.starts_with("$y$")) << hash;
    EXPECT_NE(hash_password("correct horse"), hash) << "a fresh salt each time";
    EXPECT_TRUE(password_matches("correct horse", hash));
    EXPECT_FALSE(password_matches("correct horse ", hash));
    EXPECT_FALSE(password_matches("", hash));
    // A hash that cannot be used counts as no match; it does not throw.
    EXPECT_FALSE(password_matches("correct horse", "$y$broken"));
}

TEST(WebUsers, SettingAPasswordKeepsEveryOtherLine) {
    TempFolder folder;
    const fs::path users = folder.path() / "web-users";
    // The file does not exist yet, so the first call also creates it. A new user goes after those
    // already there, which the indexes below rely on.
    set_user_password(users, "ann", "one");
    set_user_password(users, "bob", "two");
    // Bob's hash is kept to compare later. As each hashing takes a fresh salt, an equal text
    // proves his line was carried over and not made again.
    const std::string before = read_users_file(users)[1].hash;
    set_user_password(users, "ann", "three");
    const auto after = read_users_file(users);
    ASSERT_EQ(after.size(), 2U);
    EXPECT_TRUE(password_matches("three", after[0].hash));
    EXPECT_EQ(after[1].hash, before);
    // The name must satisfy the rules of the file, which allow no capitals, so a line that
    // parse_users would refuse is not written.
    EXPECT_THROW(set_user_password(users, "Ann", "x"), std::runtime_error);
    // A users file that is broken is not written over.
    folder.write("broken", "ann\n");
    EXPECT_THROW(set_user_password(folder.path() / "broken", "bob", "x"), std::runtime_error);
    // The mode of the file is kept (a group that reads it, say).
    ::chmod(users.c_str(), 0640);
    set_user_password(users, "bob", "four");
    // The mask leaves the nine permission bits and drops the file type, which st_mode holds too.
    struct stat st {};
    ASSERT_EQ(::stat(users.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640U);
    // No temporary file is left beside it.
    for (const auto& entry : fs::directory_iterator(folder.path())) {
        // A leftover would be known by its leading dot.
        EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
    }
}

TEST(SignInThrottle, WaitsDoubleAfterTheFreeFailures) {
    // The constructor's first number is how many failures are free: with 20, the 20th still costs
    // nothing and the 21st costs one second.
    EXPECT_EQ(SignInThrottle{20}.wait_after(20).count(), 0);
    EXPECT_EQ(SignInThrottle{20}.wait_after(21).count(), 1000);
    // By default three failures are free. From the fourth on, failure n costs 2^(n-4) seconds: the
    // 12th 2^8 = 256 s. The 13th would cost 512 s but is held at 300 s. The case of 1000 failures
    // shows that the doubling does not overflow on the way to that limit.
    const struct {
        int failures;
        long wait_ms;
    } cases[] = {{1, 0},    {3, 0},       {4, 1000},    {5, 2000},
                 {6, 4000}, {12, 256000}, {13, 300000}, {1000, 300000}};
    for (const auto& c : cases) {
        EXPECT_EQ(SignInThrottle{}.wait_after(c.failures).count(), c.wait_ms) << c.failures;
    }
}

TEST(SignInThrottle, AThousandGuessesInAMinuteGetAHandfulOfChecks) {
    // Three free failures, and at most four checks running at once for an address, which the
    // second address tries out below.
    SignInThrottle throttle(3, 4);
    // The throttle is handed the time on each call, so the test moves its own clock and never
    // sleeps.
    auto now = SignInThrottle::Clock::time_point{} + std::chrono::hours(1);
    int checked = 0;
    for (int guess = 0; guess < 1000; ++guess) {
        // 1000 guesses 60 ms apart fill exactly one minute.
        now += std::chrono::milliseconds(60);
        if (throttle.begin_check("192.0.2.7", now)) {
            // Every check begun is followed by its outcome, here a failure. A check left without
            // one keeps its place among the four.
            ++checked;
            throttle.failed("192.0.2.7", now);
        }
    }
    // 4 checked before the first wait, then one after each wait of 1, 2, 4,
    // 8 and 16 s; the wait of 32 s outlasts the minute.
    EXPECT_EQ(checked, 9);
    // The waits so far add up to 1 + 2 + 4 + 8 + 16 = 31 s, and the next one of 32 s ends near 63
    // s, after the last guess. The guesses made during it are those counted here.
    EXPECT_GT(throttle.refused_since_failure("192.0.2.7"), 0);
    // Even the right password is not checked during the wait; another
    // address is not slowed.
    EXPECT_FALSE(throttle.begin_check("192.0.2.7", now));
    // The first of four checks begun without an outcome. The fifth is refused although this
    // address has not failed at all.
    EXPECT_TRUE(throttle.begin_check("192.0.2.8", now));
    // A few checks at once from one address, no more.
    EXPECT_TRUE(throttle.begin_check("192.0.2.8", now));
    EXPECT_TRUE(throttle.begin_check("192.0.2.8", now));
    EXPECT_TRUE(throttle.begin_check("192.0.2.8", now));
    EXPECT_FALSE(throttle.begin_check("192.0.2.8", now));
    // A withdrawn check gives its place back, so one more may begin. Success then leaves the
    // address with no failures.
    throttle.withdrawn("192.0.2.8");
    EXPECT_TRUE(throttle.begin_check("192.0.2.8", now));
    throttle.succeeded("192.0.2.8");
    EXPECT_EQ(throttle.failures("192.0.2.8"), 0);
    // Ten minutes without a failure, and the address starts afresh.
    now += std::chrono::minutes(11);
    // This address had nine failures and was in its wait of 32 s. After 11 minutes the next
    // failure counts as the first, not the tenth.
    EXPECT_TRUE(throttle.begin_check("192.0.2.7", now));
    throttle.failed("192.0.2.7", now);
    EXPECT_EQ(throttle.failures("192.0.2.7"), 1);
}

TEST(SessionSettings, TheAdminsDrivesWithoutCAndThePrinterOfTheSession) {
    // Drive C appears in two spellings, "C" and " c:". Both must go, or the admin's C would reach
    // the session.
    const std::string admin =
        "[drives]\nC = /srv/shared-start\nB = /srv/archive\n c: = /x\n"
        "[printer]\ndestination = command kadrix-lp LABELS\nsheet = letter-80\n"
        "[sound]\nspeaker = off\n";
    // With the browser as printer, the admin's destination is taken out and a second [printer]
    // section is added at the end, with the session's own folder. Other printer settings such as
    // the sheet stay where they were.
    const std::string browser =
        session_settings(admin, SessionPrinter::browser, "/state/ann/labels");
    EXPECT_EQ(browser,
              "[drives]\nB = /srv/archive\n[printer]\nsheet = letter-80\n[sound]\nspeaker = off\n"
              "\n[printer]\ndestination = pdf /state/ann/labels\nflush = run\n");
    // With the admin's printer, the destination stays and nothing is added, so the folder given
    // does not appear in the result. Drive C is removed here as well.
    const std::string settings = session_settings(admin, SessionPrinter::settings, "/unused");
    EXPECT_EQ(settings,
              "[drives]\nB = /srv/archive\n[printer]\ndestination = command kadrix-lp LABELS\n"
              "sheet = letter-80\n[sound]\nspeaker = off\n");
    // The admin's flush stands; comments and other sections pass untouched.
    EXPECT_EQ(session_settings("# c = x\n[Printer]\nFlush = exit\n", SessionPrinter::browser, "/l"),
              "# c = x\n[Printer]\nFlush = exit\n\n[printer]\ndestination = pdf /l\n");
    // Empty settings stay empty in this mode; only the browser's mode adds a section.
    EXPECT_EQ(session_settings("", SessionPrinter::settings, "/l"), "");
}

TEST(FolderFile, NoLinkIsFollowedOutOfTheFolder) {
    TempFolder outside;
    outside.write("secret", "the outside");
    TempFolder assets;
    assets.write("index.html", "page");
    assets.write("font/a.ttf", "font");
    // Three kinds of link: to a file outside, to a folder outside, and to a folder inside. The
    // last is refused like the others, so the rule is that no step may be a link, wherever it
    // leads.
    fs::create_symlink(outside.path() / "secret", assets.path() / "link");
    fs::create_symlink(outside.path(), assets.path() / "out");
    fs::create_directory_symlink(assets.path() / "font", assets.path() / "font-link");
    ::mkfifo((assets.path() / "fifo").c_str(), 0600);
    // Twice the limit of 1000 bytes that the reads below are given.
    assets.write("large", std::string(2000, 'x'));
    // Reading starts from an open folder and not from a path, so the steps are looked up below
    // this very folder.
    const int folder = ::open(assets.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    using R = FolderFileRefusal;
    // The variant holds either the contents or the reason for refusal, and the comparison covers
    // both. A FIFO must be refused without waiting for a writer, as a plain blocking open would
    // hang the test. A step through a regular file, as in "index.html/x", counts as missing.
    const struct {
        Steps steps;
        std::variant<std::string, R> read;
    } cases[] = {
        {{"index.html"}, std::string("page")},
        {{"font", "a.ttf"}, std::string("font")},
        {{"link"}, R::link},
        {{"out", "secret"}, R::link},
        {{"font-link", "a.ttf"}, R::link},
        {{"fifo"}, R::not_regular},
        {{"font"}, R::not_regular},
        {{"large"}, R::too_large},
        {{"missing"}, R::missing},
        {{"index.html", "x"}, R::missing},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(read_file_below(folder, c.steps, 1000), c.read) << c.steps.back();
    }
    ::close(folder);
}

TEST(LabelRuns, KeptUntilPrintedOrADay) {
    TempFolder labels;
    // Age goes by the file's modification time, not by the date in its name: this file is named
    // for 2024 but was written just now, so it counts as new.
    labels.write("20240102-143005-350-00000017.pdf", "%PDF new");
    labels.write("20240101-120000-350-00000016.pdf", "%PDF old");
    labels.write(".kadrix-temporary", "half");
    labels.write("notes.txt", "x");
    const auto now = std::chrono::system_clock::now();
    const auto old = std::chrono::system_clock::to_time_t(now - std::chrono::hours(25));
    // The first entry is the access time, the second the modification time. 25 hours is just past
    // the day that runs are kept.
    const timespec times[2] = {{old, 0}, {old, 0}};
    ::utimensat(AT_FDCWD, (labels.path() / "20240101-120000-350-00000016.pdf").c_str(), times, 0);

    // The old run is no longer offered even before it is removed, and neither the temporary file
    // nor the text file is taken for a run.
    EXPECT_EQ(ready_runs(labels.path(), now), Steps{"20240102-143005-350-00000017.pdf"});
    // Returns how many were removed. Only the old run goes; the new one is still there for the
    // next step.
    EXPECT_EQ(remove_old_runs(labels.path(), now), 1);
    EXPECT_FALSE(fs::exists(labels.path() / "20240101-120000-350-00000016.pdf"));
    remove_run(labels.path(), "20240102-143005-350-00000017.pdf");
    EXPECT_EQ(ready_runs(labels.path(), now), Steps{});
    remove_run(labels.path(), "../notes.txt");  // no run's name: nothing
    EXPECT_TRUE(fs::exists(labels.path() / "notes.txt"));
    EXPECT_TRUE(fs::exists(labels.path() / ".kadrix-temporary"));
}

// Stands in for reading the file and always fails, so the tests touch no real settings. The parser
// puts the path in front of this error, as "/nowhere missing" shows.
std::string no_config(const fs::path&, std::string& error) {
    error = "missing";
    return {};
}

// Gives the same text for every path.
std::string some_config(const fs::path&, std::string&) {
    return "# web.conf\nport = 9000\nprinter = settings\norigin = https://labels.archive\n";
}

TEST(WebSettings, FileThenCommandLine) {
    // The command line wins over the file: the port is 9100 and not 9000. What it does not name
    // comes from the file, like the printer and the origin, and then from the defaults, like the
    // idle time of 1800 s.
    auto command = parse_web_command({"--port", "9100", "--sessions", "4"}, some_config);
    ASSERT_EQ(command.kind, WebCommand::Kind::serve) << command.error;
    EXPECT_EQ(command.settings.port, 9100);
    EXPECT_EQ(command.settings.sessions, 4);
    EXPECT_EQ(command.settings.printer, SessionPrinter::settings);
    EXPECT_EQ(command.settings.origins, std::vector<std::string>{"https://labels.archive"});
    EXPECT_EQ(command.settings.idle_seconds, 30 * 60);

    command = parse_web_command({"--no-config", "--port", "9200"}, some_config);
    EXPECT_EQ(command.kind, WebCommand::Kind::serve) << command.error;
    EXPECT_EQ(command.settings.printer, SessionPrinter::browser) << "no file read";
    EXPECT_EQ(command.settings.port, 9200);

    // Adding a user works although the reader fails, so no readable settings file is needed for
    // it.
    command = parse_web_command({"--add-user", "ann", "--users", "/tmp/u"}, no_config);
    EXPECT_EQ(command.kind, WebCommand::Kind::add_user);
    EXPECT_EQ(command.user, "ann");
    EXPECT_EQ(command.settings.users, "/tmp/u");

    // 70000 is above 65535, the highest port. An option at the end without its value is reported
    // together with unknown ones. Wrong options are named even though the reader would fail too.
    const struct {
        std::vector<std::string> args;
        const char* error;
    } bad[] = {
        {{"--port", "70000"}, "a bad value for --port"},
        {{"--printer", "lp"}, "a bad value for --printer"},
        {{"--sessions"}, "unknown option or missing value: --sessions"},
        {{"-h"}, "unknown option"},
        {{"--config", "/nowhere"}, "/nowhere missing"},
    };
    for (const auto& c : bad) {
        command = parse_web_command(c.args, no_config);
        EXPECT_EQ(command.kind, WebCommand::Kind::bad) << c.args[0];
        EXPECT_TRUE(command.error.starts_with(c.error)) << command.error;
    }
    command = parse_web_command(
        {}, [](const fs::path&, std::string&) { return std::string("port = 80\nlisten\n"); });
    EXPECT_EQ(command.error,
              "/etc/kadrix/web.conf, line 2: a bad value (kadrix-web --help tells the settings)");
}

}  // namespace
}  // namespace kadrix::web

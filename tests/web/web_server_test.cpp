// kadrix-web on 127.0.0.1 with a scripted client: no process before a
// sign-in, the Origin, the assets folder, the limits of messages, sessions
// and a stalled page, the slowed sign-ins, and sessions that end (a closed
// tab, a second sign-in, idle, the server stopped) with nothing lost.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <boost/beast/websocket.hpp>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/web/web_client.h"

namespace kadrix::testing {
namespace {

namespace fs = std::filesystem;

// The bytes a terminal sends for these keys: a carriage return, then the escape sequences ESC [ D
// for cursor left and ESC [ C for cursor right.
const std::string enter = "\r";
const std::string left = "\x1b[D";
const std::string right = "\x1b[C";
// Compared byte for byte, CR LF included. The number, title and suffix are the ones
// print_a_record_in_350 types, so a change to its keys needs the same change here.
const std::string expected_data_file = "00000017,MOUNTAIN LAKE,,,,,,,,,,,1,1,SET 4\r\n";

// The Origin that the server's own page would send. The port belongs to the one server under test,
// so it is asked for each time and not held as a constant.
std::string origin_of(const WebServerProcess& server) {
    return "http://127.0.0.1:" + std::to_string(server.port());
}

// Read in binary so that the CR LF survives. A file that cannot be opened gives an empty string,
// which then fails the comparison with the expected record.
std::string file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Walks the whole tree for names that start with a dot. Errors go into ec, so a folder that cannot
// be walked ends the loop with what was found so far and throws nothing.
std::vector<std::string> hidden_files(const fs::path& folder) {
    std::vector<std::string> hidden;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().filename().string().starts_with(".")) {
            hidden.push_back(it->path().string());
        }
    }
    return hidden;
}

// The condition is wrapped in a lambda so that it can be evaluated again as the screen changes.
// ASSERT_TRUE returns from the enclosing function on failure, so STEP fits only in functions that
// return void. From a helper it leaves just the helper, which is why tests call the helpers inside
// ASSERT_NO_FATAL_FAILURE.
#define STEP(client, done, what) ASSERT_TRUE((client).wait_for([&] { return (done); })) << what

// A signed-in page, its KADRIX at the opening notice.
std::unique_ptr<WebClient> open_session(const WebServerProcess& server,
                                        const std::string& user = "ann",
                                        const std::string& password = "secret") {
    const auto cookie = sign_in(server.port(), user, password);
    if (!cookie) {
        // This function returns a value, so an ASSERT cannot be used in it. The failure is
        // recorded and null returned, and each caller must check the pointer before using it.
        ADD_FAILURE() << "no sign-in as " << user;
        return nullptr;
    }
    auto client = std::make_unique<WebClient>(server.port(), *cookie, origin_of(server));
    EXPECT_TRUE(client->connected()) << client->upgrade_status();
    EXPECT_TRUE(client->wait_for_note("user " + user));
    return client;
}

// Needs a session still at its opening notice. Each key goes out only after the screen that asks
// for it has been seen, so a failure names the step at which the dialogue stopped.
void to_main_menu(WebClient& c) {
    STEP(c, c.screen_shows("SPACE BAR"), "the opening notice");
    c.send_keys(" ");
    STEP(c, c.screen_shows("WHICH DRIVE HOLDS"), "the drive prompt");
    c.send_keys("C");
    STEP(c, c.screen_shows("DIRECTORY MAINTENANCE"), "directory maintenance");
    c.send_keys(left + enter);
    STEP(c, c.screen_shows("SAVE THE SETTING"), "the save question");
    c.send_keys("n");
    // The drive answered above, read back at its fixed place, is the sign that the main menu is
    // up.
    STEP(c, c.text(21, 36, 2) == "C:", "the main menu");
}

// From the main menu into 350, a record typed, printed once and saved.
void print_a_record_in_350(WebClient& c) {
    c.send_keys(enter);
    STEP(c, c.text(12, 55, 4) == "7/16", "350's label size menu");
    c.send_keys(enter);
    STEP(c, c.screen_shows("ACCESSION SUFFIX"), "the suffix prompt");
    // The suffix typed here becomes the last field of the saved record, SET 4.
    c.send_keys("SET 4" + enter);
    STEP(c, c.screen_shows("PRINT LABEL A ONLY"), "the print options");
    c.send_keys(enter);
    STEP(c, c.text(16, 44, 8) == "00000000", "the accession prompt");
    c.send_keys(enter);
    STEP(c, c.text(3, 20, 8) == "********", "the form");
    // The first Enter closes the accession number, which also names the data file 00000017.350;
    // the second closes the title.
    c.send_keys("00000017" + enter + "MOUNTAIN LAKE" + enter);
    STEP(c, c.screen_shows("IS THE RECORD CORRECT?"), "the confirmation");
    c.send_keys("y");
    STEP(c, c.screen_shows("HOW MANY COPIES"), "the copies prompt");
    c.send_keys("1");
    // Stops with the question unanswered. The caller goes on with y for a new form or n for the
    // label size menu.
    STEP(c, c.screen_shows("ANOTHER RECORD?"), "the another-record question");
}

// Takes the name out of the first note of the form "labels NAME"; 7 is the length of "labels "
// with its space. It is empty while no such note has come, so callers first wait until it is not.
std::string first_run(const WebClient& c) {
    for (const std::string& note : c.notes()) {
        if (note.starts_with("labels ")) {
            return note.substr(7);
        }
    }
    return {};
}

TEST(WebServer, WithoutACookieThereIsNoSessionAndNoProcess) {
    WebServerProcess server;
    WebClient none(server.port(), "", origin_of(server));
    EXPECT_FALSE(none.connected());
    EXPECT_EQ(none.upgrade_status(), 401);
    // A cookie with the right name but a value the server never gave out is answered like no
    // cookie at all.
    WebClient forged(server.port(), "kadrix_session=" + std::string(64, 'a'), origin_of(server));
    EXPECT_EQ(forged.upgrade_status(), 401);
    EXPECT_EQ(http_request(server.port(), "GET", "/session").status, 401);
    // 401 and not 404, although no such run exists: the sign-in is checked before the name can
    // tell anything.
    EXPECT_EQ(http_request(server.port(), "GET", "/labels/a.pdf").status, 401);
    // The sign-in itself never starts one either.
    ASSERT_TRUE(sign_in(server.port(), "ann", "secret"));
    EXPECT_EQ(server.log_lines_with("KADRIX of"), 0) << server.log();
    EXPECT_FALSE(fs::exists(server.state() / "users")) << "no workstation made";
}

TEST(WebServer, AWebSocketFromAnotherOriginIsRefused) {
    WebServerProcess server;
    const auto cookie = sign_in(server.port(), "ann", "secret");
    ASSERT_TRUE(cookie);
    // Another host, the literal null, an empty value, and the right host with another scheme and
    // no port. The cookie is valid each time, so the 403 comes from the Origin alone.
    for (const std::string origin : {"http://evil.example", "null", "", "https://127.0.0.1"}) {
        WebClient client(server.port(), *cookie, origin);
        EXPECT_EQ(client.upgrade_status(), 403) << origin;
    }
    // Nor does a sign-in from another origin count.
    const HttpAnswer other =
        http_request(server.port(), "POST", "/sign-in", "user=ann&password=secret",
                     {{"Origin", "http://evil.example"}});
    EXPECT_EQ(other.status, 403);
    EXPECT_EQ(server.log_lines_with("KADRIX of"), 0) << server.log();
    EXPECT_GE(server.log_lines_with("refused"), 3);
}

TEST(WebServer, FilesComeOnlyFromTheAssetsFolder) {
    // The process id keeps test runs at the same time out of each other's folders.
    const fs::path base =
        fs::temp_directory_path() / ("kadrix-web-assets-" + std::to_string(::getpid()));
    fs::create_directories(base / "assets" / "sub");
    fs::create_directories(base / "outside");
    std::ofstream(base / "assets" / "index.html") << "<!DOCTYPE html>the page";
    std::ofstream(base / "assets" / "sub" / "a.js") << "var a;";
    std::ofstream(base / "assets" / ".hidden") << "hidden";
    std::ofstream(base / "outside" / "secret") << "SECRET";
    // Both links have harmless names inside the assets folder but lead out of it, one as the last
    // part of a path and one in the middle, so checking the text of the path would not catch them.
    fs::create_symlink(base / "outside" / "secret", base / "assets" / "leak.txt");
    fs::create_directory_symlink(base / "outside", base / "assets" / "out");
    ::mkfifo((base / "assets" / "fifo").c_str(), 0600);
    {
        // The inner block ends the server's life before the folder it serves is removed.
        WebServerProcess server({"--assets", (base / "assets").string()});
        const HttpAnswer page = http_request(server.port(), "GET", "/");
        EXPECT_EQ(page.status, 200);
        EXPECT_EQ(page.body, "<!DOCTYPE html>the page");
        EXPECT_EQ(page.headers.at("content-type"), "text/html; charset=utf-8");
        EXPECT_EQ(page.headers.at("x-content-type-options"), "nosniff");
        EXPECT_EQ(page.headers.at("cache-control"), "no-store");
        EXPECT_TRUE(page.headers.at("content-security-policy").starts_with("default-src 'none'"));
        EXPECT_EQ(http_request(server.port(), "GET", "/sub/a.js").body, "var a;");
        // Links, parent folders written plainly and as %2e%2e, a hidden name, a FIFO, a folder and
        // a missing file all get the same 404. The FIFO matters because a plain open for reading
        // would block until a writer came.
        for (const char* target :
             {"/leak.txt", "/out/secret", "/../outside/secret", "/%2e%2e/outside/secret",
              "/sub/../../outside/secret", "/.hidden", "/fifo", "/sub", "/missing.js"}) {
            const HttpAnswer refused = http_request(server.port(), "GET", target);
            EXPECT_EQ(refused.status, 404) << target;
            EXPECT_EQ(refused.body.find("SECRET"), std::string::npos) << target;
        }
        // The test's assets folder holds no font, so this one comes from elsewhere.
        EXPECT_EQ(http_request(server.port(), "GET", "/font/DejaVuSansMono.ttf")
                      .headers.at("content-type"),
                  "font/ttf");
        // The file exists and the path is known, but the method is wrong: 405, not 404.
        EXPECT_EQ(http_request(server.port(), "PUT", "/index.html", "x").status, 405);
        EXPECT_EQ(http_request(server.port(), "GET", "/sign-in").status, 405);
    }
    std::error_code ec;
    fs::remove_all(base, ec);
}

TEST(WebServer, OversizedRequestsAndMessagesAreRefused) {
    WebServerProcess server({"--message-bytes", "1024"});
    // A body too long is 413, header fields too long are 431; neither request needs a sign-in to
    // be turned away.
    EXPECT_EQ(http_request(server.port(), "POST", "/sign-in", std::string(20000, 'x')).status, 413);
    EXPECT_EQ(
        http_request(server.port(), "GET", "/", "", {{"X-Long", std::string(20000, 'y')}}).status,
        431);
    auto client = open_session(server);
    ASSERT_TRUE(client);
    STEP(*client, client->screen_shows("SPACE BAR"), "the opening notice");
    client->send_raw_binary(1024);  // at the bound: taken
    // One byte past the bound ends the whole session: the page is closed and its KADRIX with it,
    // not just the message dropped.
    client->send_raw_binary(1025);
    EXPECT_TRUE(client->wait_for([&] { return client->closed(); }));
    EXPECT_TRUE(server.wait_for_log("over 1024 bytes")) << server.log();
    EXPECT_TRUE(server.wait_for_log("KADRIX of ann ended")) << server.log();
}

TEST(WebServer, AThousandWrongPasswordsAreSlowedAndLogged) {
    WebServerProcess server;
    int checked = 0;
    int refused = 0;
    for (int guess = 0; guess < 1000; ++guess) {
        const int status = http_request(server.port(), "POST", "/sign-in",
                                        "user=ann&password=guess" + std::to_string(guess))
                               .status;
        // 403 means the password was checked and found wrong, 429 that the request was refused
        // during a wait without a check.
        checked += status == 403 ? 1 : 0;
        refused += status == 429 ? 1 : 0;
    }
    // Three free failures, then waits of 1 s, 2 s, 4 s, ... with every
    // sign-in during a wait refused unchecked.
    EXPECT_GE(checked, 4);
    // If the fourth failure starts the 1 s wait, the fifth check comes after 1 s, the sixth after
    // 3 s, and a thirteenth only after 1 + 2 + ... + 256 = 511 s. The upper bound therefore rests
    // on the loop being faster than that.
    EXPECT_LE(checked, 12);
    EXPECT_EQ(checked + refused, 1000);
    // Only checked guesses are logged as failed, and each adds at most one line about a wait, so a
    // flood of guesses does not flood the log.
    EXPECT_EQ(server.log_lines_with("a failed sign-in as ann from 127.0.0.1"), checked);
    EXPECT_GE(server.log_lines_with("sign-ins as ann from 127.0.0.1 wait after"), 1);
    EXPECT_LE(server.log_lines_with("sign-ins as ann from 127.0.0.1 wait after"), checked);
    // During the wait even the right password gets nowhere; another user
    // signing in from the same address (a proxy, an office) is not slowed.
    EXPECT_EQ(http_request(server.port(), "POST", "/sign-in", "user=ann&password=secret").status,
              429);
    EXPECT_TRUE(sign_in(server.port(), "bob", "other"));
}

TEST(WebServer, AClosedTabEndsItsKadrixWithNothingLost) {
    WebServerProcess server;
    auto client = open_session(server);
    ASSERT_TRUE(client);
    ASSERT_NO_FATAL_FAILURE(to_main_menu(*client));
    ASSERT_NO_FATAL_FAILURE(print_a_record_in_350(*client));
    // The record is already on disk while the another-record question is still open.
    EXPECT_EQ(file_bytes(server.start_folder("ann") / "00000017.350"), expected_data_file);

    // The run is offered to the page and served to this user alone.
    STEP(*client, !first_run(*client).empty(), "labels ready");
    const std::string run = first_run(*client);
    const auto cookie = sign_in(server.port(), "bob", "other");
    ASSERT_TRUE(cookie);
    // Bob is signed in, so this is 404 and not 401, the same answer as for a run that is gone.
    EXPECT_EQ(
        http_request(server.port(), "GET", "/labels/" + run, "", {{"Cookie", *cookie}}).status,
        404);

    // A second record half typed, and the tab closed.
    client->send_keys("y");
    STEP(*client, client->text(3, 20, 8) == "********", "the next form");
    client->send_keys("00000018" + enter + "HALF TYPED");
    // Waits for the echo, so that the half-typed text has reached KADRIX before the tab goes.
    STEP(*client, client->screen_shows("HALF TYPED"), "typing");
    client->drop();
    // The files are looked at only after the process has ended; before that it could still be
    // writing.
    EXPECT_TRUE(server.wait_for_log("KADRIX of ann ended")) << server.log();
    EXPECT_EQ(file_bytes(server.start_folder("ann") / "00000017.350"), expected_data_file);
    EXPECT_FALSE(fs::exists(server.start_folder("ann") / "00000018.350"));
    EXPECT_EQ(hidden_files(server.state()), std::vector<std::string>{});
}

TEST(WebServer, TheRunIsServedToItsUserAndGoesOncePrinted) {
    WebServerProcess server;
    // Signs in by itself instead of through open_session, because the cookie is needed again to
    // fetch the run.
    const auto cookie = sign_in(server.port(), "ann", "secret");
    ASSERT_TRUE(cookie);
    auto client = std::make_unique<WebClient>(server.port(), *cookie, origin_of(server));
    ASSERT_TRUE(client->wait_for_note("user ann"));
    ASSERT_NO_FATAL_FAILURE(to_main_menu(*client));
    ASSERT_NO_FATAL_FAILURE(print_a_record_in_350(*client));
    STEP(*client, !first_run(*client).empty(), "labels ready");
    const std::string run = first_run(*client);
    EXPECT_TRUE(run.ends_with("-350-00000017.pdf")) << run;
    const HttpAnswer pdf =
        http_request(server.port(), "GET", "/labels/" + run, "", {{"Cookie", *cookie}});
    EXPECT_EQ(pdf.status, 200);
    EXPECT_EQ(pdf.headers.at("content-type"), "application/pdf");
    EXPECT_TRUE(pdf.body.starts_with("%PDF")) << pdf.body.substr(0, 16);
    // The note goes ahead of the key on the same connection, so the menu coming back in answer to
    // the key also shows that the note was reached.
    client->send_note("printed " + run);
    client->send_keys("n");
    STEP(*client, client->text(12, 55, 4) == "7/16", "back at the label size menu");
    EXPECT_FALSE(fs::exists(server.labels_folder("ann") / run));
    EXPECT_EQ(
        http_request(server.port(), "GET", "/labels/" + run, "", {{"Cookie", *cookie}}).status,
        404);
}

TEST(WebServer, ASecondSignInTakesTheSessionOver) {
    WebServerProcess server;
    const auto first_cookie = sign_in(server.port(), "ann", "secret");
    ASSERT_TRUE(first_cookie);
    WebClient first(server.port(), *first_cookie, origin_of(server));
    ASSERT_TRUE(first.wait_for_note("user ann"));
    const auto second_cookie = sign_in(server.port(), "ann", "secret");
    ASSERT_TRUE(second_cookie);
    // The second sign-in alone ends the first session, before any second page has connected.
    EXPECT_TRUE(first.wait_for_note("end taken-over"));
    EXPECT_TRUE(first.wait_for([&] { return first.closed(); }));
    EXPECT_EQ(
        http_request(server.port(), "GET", "/session", "", {{"Cookie", *first_cookie}}).status,
        401);
    WebClient second(server.port(), *second_cookie, origin_of(server));
    EXPECT_TRUE(second.wait_for_note("user ann"));
    // The new session starts at the opening notice; it does not carry on with the screen of the
    // old one.
    EXPECT_TRUE(second.wait_for_screen("SPACE BAR"));
    // A second tab with the same cookie takes over too.
    WebClient third(server.port(), *second_cookie, origin_of(server));
    EXPECT_TRUE(third.wait_for_note("user ann"));
    EXPECT_TRUE(second.wait_for_note("end taken-over"));
    // Two have ended by now, the first and the second; the third is still running.
    EXPECT_TRUE(server.wait_for_log("KADRIX of ann ended", 2)) << server.log();
    // Signing out ends the last.
    EXPECT_EQ(
        http_request(server.port(), "POST", "/sign-out", "", {{"Cookie", *second_cookie}}).status,
        204);
    EXPECT_TRUE(third.wait_for_note("end signed-out"));
}

TEST(WebServer, AnIdleSessionIsHungUpAndSignedOut) {
    WebServerProcess server({"--idle-seconds", "2"});
    const auto cookie = sign_in(server.port(), "ann", "secret");
    ASSERT_TRUE(cookie);
    WebClient client(server.port(), *cookie, origin_of(server));
    ASSERT_TRUE(client.wait_for_screen("SPACE BAR"));
    EXPECT_TRUE(client.wait_for_note("end idle", 20s));
    EXPECT_TRUE(server.wait_for_log("KADRIX of ann ended")) << server.log();
    // Idling ends the sign-in as well as the connection, so the old cookie no longer opens
    // anything.
    EXPECT_EQ(http_request(server.port(), "GET", "/session", "", {{"Cookie", *cookie}}).status,
              401);
}

TEST(WebServer, SessionsAreLimited) {
    WebServerProcess server({"--sessions", "1"});
    auto ann = open_session(server);
    ASSERT_TRUE(ann);
    // Bob may sign in although the one place is taken: the limit counts running sessions, not
    // sign-ins.
    const auto bob_cookie = sign_in(server.port(), "bob", "other");
    ASSERT_TRUE(bob_cookie);
    WebClient refused(server.port(), *bob_cookie, origin_of(server));
    EXPECT_EQ(refused.upgrade_status(), 503);
    ann->drop();
    // The place is free only once Ann's KADRIX has ended, so connecting right after the drop could
    // still meet the 503. Bob's cookie outlives the refusal and is used again.
    ASSERT_TRUE(server.wait_for_log("KADRIX of ann ended")) << server.log();
    WebClient bob(server.port(), *bob_cookie, origin_of(server));
    EXPECT_TRUE(bob.wait_for_note("user bob"));
}

TEST(WebServer, AStalledPageHoldsBackItsOwnKadrixNotTheServer) {
    WebServerProcess server({"--queue-bytes", "4096"});
    auto client = open_session(server);
    ASSERT_TRUE(client);
    ASSERT_NO_FATAL_FAILURE(to_main_menu(*client));
    // Keys that each redraw the menu, sent while nothing is read: once the
    // queue, the terminal and the sockets are full the server reads no more,
    // and the keys wait (more than 2 s) to be sent.
    std::string keys;
    // Right and left alternate so that each key moves the choice. At 3 bytes a key, one batch is
    // 3000 bytes.
    for (int i = 0; i < 1000; ++i) {
        keys += (i % 2 == 0) ? right : left;
    }
    // 256 MiB, or 268435456 bytes, about 89479 batches. It is there to end the loop with a failure
    // if the server never stops reading.
    const std::size_t bound = 256U << 20;
    std::size_t sent = 0;
    bool held_back = false;
    while (sent < bound && !held_back) {
        held_back = !client->send_keys_unread(keys);
        sent += keys.size();
    }
    EXPECT_TRUE(held_back) << sent << " bytes taken";
    client->drop();
    // The session must end even though its output is still stuck; the longer wait allows for all
    // that was queued.
    EXPECT_TRUE(server.wait_for_log("KADRIX of ann ended", 1, 20s)) << server.log();
}

TEST(WebServer, StoppingTheServerHangsUpEverySession) {
    WebServerProcess server;
    auto client = open_session(server);
    ASSERT_TRUE(client);
    ASSERT_TRUE(client->wait_for_screen("SPACE BAR"));
    const auto status = server.stop();
    ASSERT_TRUE(status);
    // WEXITSTATUS has a meaning only after WIFEXITED, so the order matters. Status 0 shows that
    // the server left by itself and was not killed by a signal.
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    EXPECT_TRUE(client->wait_for_note("end server-stopped"));
    // Counted without waiting: the server has exited, so its log can grow no more.
    EXPECT_EQ(server.log_lines_with("KADRIX of ann ended"), 1) << server.log();
}

}  // namespace
}  // namespace kadrix::testing

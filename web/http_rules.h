// What kadrix-web reads of a request itself, beyond what the HTTP library
// parses: the sign-in form, the session cookie, the path of an asset, the
// Origin of a WebSocket upgrade, the name of a label run, and the page's own
// messages over the WebSocket. Pure functions of their text, so each is
// tested by a table and fuzzed.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kadrix::web {

// The fields of an application/x-www-form-urlencoded body: '+' is a blank,
// %XX a byte. Nothing for a malformed escape, a field without '=', a name
// given twice or more than 8 fields.
std::optional<std::map<std::string, std::string>> parse_form(std::string_view body);

// The value of cookie `name` in a Cookie header ("a=1; kadrix_session=..."),
// if it is there.
std::optional<std::string> cookie_value(std::string_view header, std::string_view name);

// The steps of an asset's path below the assets folder, from a request
// target: the query is dropped, "/" is index.html. Nothing for a target that
// does not start with '/', that has an empty step, a step that begins with a
// dot ("..", ".hidden"), a character other than letters, digits, '.', '-'
// and '_' (so no escapes, no backslash), more than 8 steps or a step longer
// than 100.
std::optional<std::vector<std::string>> asset_path_steps(std::string_view target);

// Whether a WebSocket upgrade or a sign-in comes from the page: `origin` is
// one of `allowed` when the admin named some, else the scheme (https when
// `secure`) and the Host header the request was sent to.
bool origin_allowed(std::string_view origin, std::string_view host,
                    const std::vector<std::string>& allowed, bool secure);

// The Content-Type of an asset by its name's ending; octet-stream for any
// other.
std::string_view content_type_of(std::string_view file_name);

// A name the PDF printer gives a run, and nothing else: letters, digits,
// '.', '-' and '_', not beginning with a dot, ending in ".pdf", at most 100
// characters.
bool valid_run_name(std::string_view name);

// A text message of the page: "printed NAME", the run NAME is printed and
// may go.
struct PageMessage {
    enum class Kind { printed };
    Kind kind = Kind::printed;
    std::string run;
};
std::optional<PageMessage> parse_page_message(std::string_view text);

}  // namespace kadrix::web

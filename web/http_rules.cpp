// Small parsers of request text; each refuses rather than guesses.
#include "web/http_rules.h"

#include <algorithm>

namespace kadrix::web {

namespace {

// Checks text from the browser and copies out only what passes: form fields, a cookie, the steps
// of a path, the name of a run and a page message. The parsers cut views of their input at
// separators and give nothing at the first thing that does not fit, never a partial result.
// plain_name() is the shared rule for whatever becomes a file name, used for asset steps and run
// names alike. Nothing here keeps state between calls.
constexpr std::size_t max_form_fields = 8;
constexpr std::size_t max_asset_steps = 8;
constexpr std::size_t max_step_length = 100;

int hex_value(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::optional<std::string> form_decoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // Both digits must lie within the text: "%41" has size 3, so at i = 0 the test 2 >= 3
            // lets it pass, while "%4" gives 2 >= 2 and is refused.
            if (i + 2 >= text.size()) {
                return std::nullopt;
            }
            const int high = hex_value(text[i + 1]);
            const int low = hex_value(text[i + 2]);
            if (high < 0 || low < 0) {
                return std::nullopt;
            }
            // "%41" gives 4 * 16 + 1 = 65, the letter A. Any byte can come out, also zero or a
            // newline, so callers must check the decoded text themselves.
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

bool is_plain_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_';
}

// Refusing a leading dot rules out "." and ".." as well as hidden files, and the allowed
// characters include no slash, so a name that passes is a single step that stays in its folder.
bool plain_name(std::string_view name) {
    return !name.empty() && name.size() <= max_step_length && name.front() != '.' &&
           std::all_of(name.begin(), name.end(), is_plain_name_char);
}

}  // namespace

// Fields are split at '&' and '=' before they are decoded, so an escaped "%26" or "%3D" stays part
// of its value. An empty body gives an empty map, and one '&' at the end is accepted, but
// "a=1&&b=2" is refused for its empty field.
std::optional<std::map<std::string, std::string>> parse_form(std::string_view body) {
    std::map<std::string, std::string> fields;
    while (!body.empty()) {
        const auto end = body.find('&');
        const std::string_view field = body.substr(0, end);
        const auto equals = field.find('=');
        if (equals == std::string_view::npos || fields.size() == max_form_fields) {
            return std::nullopt;
        }
        auto name = form_decoded(field.substr(0, equals));
        auto value = form_decoded(field.substr(equals + 1));
        // emplace() leaves an existing name alone and reports false, which is how a name given
        // twice is caught, also when the two were escaped differently.
        if (!name || !value || !fields.emplace(std::move(*name), std::move(*value)).second) {
            return std::nullopt;
        }
        if (end == std::string_view::npos) {
            break;
        }
        body.remove_prefix(end + 1);
    }
    return fields;
}

// Names are compared whole and case-sensitively, and the first match wins. Only the first '='
// separates, so a value may contain more of them; a piece without any is skipped.
std::optional<std::string> cookie_value(std::string_view header, std::string_view name) {
    while (!header.empty()) {
        const auto end = header.find(';');
        const std::string_view pair = trimmed(header.substr(0, end));
        const auto equals = pair.find('=');
        if (equals != std::string_view::npos && trimmed(pair.substr(0, equals)) == name) {
            return std::string(trimmed(pair.substr(equals + 1)));
        }
        if (end == std::string_view::npos) {
            break;
        }
        header.remove_prefix(end + 1);
    }
    return std::nullopt;
}

std::optional<std::vector<std::string>> asset_path_steps(std::string_view target) {
    target = target.substr(0, target.find('?'));
    if (target.empty() || target.front() != '/') {
        return std::nullopt;
    }
    if (target == "/") {
        return std::vector<std::string>{"index.html"};
    }
    std::vector<std::string> steps;
    target.remove_prefix(1);
    while (true) {
        const auto end = target.find('/');
        const std::string_view step = target.substr(0, end);
        // The count is tested before the step is added, so eight steps pass and a ninth is
        // refused. "/a/" fails as well, because the text after its last slash is an empty step.
        if (!plain_name(step) || steps.size() == max_asset_steps) {
            return std::nullopt;
        }
        steps.emplace_back(step);
        if (end == std::string_view::npos) {
            return steps;
        }
        target.remove_prefix(end + 1);
    }
}

bool origin_allowed(std::string_view origin, std::string_view host,
                    const std::vector<std::string>& allowed, bool secure) {
    if (origin.empty()) {
        return false;
    }
    if (!allowed.empty()) {
        // A configured list replaces the comparison with Host altogether, so it must also name the
        // server's own origin if that is to be accepted.
        return std::find(allowed.begin(), allowed.end(), origin) != allowed.end();
    }
    const std::string_view scheme = secure ? "https://" : "http://";
    // With the sizes equal, the scheme and the host cover the origin exactly, with no gap or
    // overlap: for host "box:8080" without TLS it must have 7 + 8 = 15 characters. This compares
    // without building a string. The case of letters counts.
    return !host.empty() && origin.size() == scheme.size() + host.size() &&
           origin.starts_with(scheme) && origin.ends_with(host);
}

std::string_view content_type_of(std::string_view file_name) {
    struct Type {
        std::string_view ending;
        std::string_view type;
    };
    static constexpr Type types[] = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".ttf", "font/ttf"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".ico", "image/x-icon"},
        {".pdf", "application/pdf"},
        {".txt", "text/plain; charset=utf-8"},
    };
    // Endings match case-sensitively, so "A.PNG" is sent as octet-stream. As every answer carries
    // nosniff, a new kind of script or style file needs its entry here before browsers accept it.
    for (const Type& type : types) {
        if (file_name.ends_with(type.ending)) {
            return type.type;
        }
    }
    return "application/octet-stream";
}

bool valid_run_name(std::string_view name) {
    return plain_name(name) && name.size() > 4 && name.ends_with(".pdf");
}

// The name gets the same check as one from a URL, so whoever acts on the message can use it as a
// file name. An unknown message gives nothing.
std::optional<PageMessage> parse_page_message(std::string_view text) {
    constexpr std::string_view printed = "printed ";
    if (text.starts_with(printed) && valid_run_name(text.substr(printed.size()))) {
        return PageMessage{PageMessage::Kind::printed, std::string(text.substr(printed.size()))};
    }
    return std::nullopt;
}

}  // namespace kadrix::web

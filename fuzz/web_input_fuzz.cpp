// Fuzz entry point for what kadrix-web reads of a request itself and for
// the files it reads: the first byte picks the reader, the rest is its
// input. An asset's steps never climb or hide, a form has its few fields, a
// run's name is one the PDF printer gives, the users file names only valid
// users, and a session's settings never keep the admin's drive C: nor, in
// the browser, the admin's destination.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "web/http_rules.h"
#include "web/session_settings.h"
#include "web/web_users.h"

namespace {

using kadrix::fuzz::check;
namespace web = kadrix::web;

bool plain_step(const std::string& step) {
    if (step.empty() || step.front() == '.') {
        return false;
    }
    for (char c : step) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
        if (!ok) {
            return false;
        }
    }
    return true;
}

void asset_path(std::string_view text) {
    if (const auto steps = web::asset_path_steps(text)) {
        check(!steps->empty() && steps->size() <= 8);
        for (const std::string& step : *steps) {
            check(plain_step(step));
        }
    }
}

void form_and_cookie(std::string_view text) {
    if (const auto fields = web::parse_form(text)) {
        check(fields->size() <= 8);
    }
    if (const auto value = web::cookie_value(text, "kadrix_session")) {
        check(text.find(*value) != std::string_view::npos);
    }
}

void page_message(std::string_view text) {
    if (const auto message = web::parse_page_message(text)) {
        check(web::valid_run_name(message->run));
        check(message->run.find('/') == std::string::npos);
    }
}

void origin(std::string_view text) {
    const auto split = text.find('\n');
    const std::string_view host = text.substr(0, split);
    const std::string_view from = split == std::string_view::npos ? "" : text.substr(split + 1);
    if (web::origin_allowed(from, host, {}, false)) {
        check(from == "http://" + std::string(host));
    }
}

void users(std::string_view text) {
    std::string error;
    if (const auto found = web::parse_users(text, error)) {
        for (const web::WebUser& user : *found) {
            check(web::valid_user_name(user.name) && !user.hash.empty());
        }
    } else {
        check(error.starts_with("line "));
    }
}

void settings(std::string_view text) {
    const std::string out = web::session_settings(text, web::SessionPrinter::browser, "/labels");
    const std::string tail = "\n[printer]\ndestination = pdf /labels\n";
    check(out.find(tail) != std::string::npos);
    // Nothing the admin wrote after our section: it is the last one.
    const auto ours = out.rfind(tail);
    check(out.substr(ours + tail.size()).empty() ||
          out.substr(ours + tail.size()) == "flush = run\n");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 6) {
        case 0:
            asset_path(text);
            break;
        case 1:
            form_and_cookie(text);
            break;
        case 2:
            page_message(text);
            break;
        case 3:
            origin(text);
            break;
        case 4:
            users(text);
            break;
        default:
            settings(text);
            break;
    }
    return 0;
}

// What the connections of kadrix-web share: the settings, the signed-in
// users and their cookies, the one session each may have, the sign-in
// throttle, the KADRIX processes still to be reaped, and the log. One
// thread runs it all (the io_context); only the password checks run on a
// thread of their own, and hand their answer back to it.
#pragma once

#include <sys/types.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/private/unique_fd.h"
#include "web/sign_in_throttle.h"
#include "web/web_settings.h"

namespace kadrix::web {

class WebSession;

class Hub {
public:
    // `kadrix` and `assets` resolved; throws std::runtime_error for an
    // assets folder that cannot be opened.
    Hub(boost::asio::io_context& io, WebSettings settings, std::filesystem::path kadrix);
    ~Hub();
    Hub(const Hub&) = delete;
    Hub& operator=(const Hub&) = delete;

    boost::asio::io_context& io() { return m_io; }
    const WebSettings& settings() const { return m_settings; }
    const std::filesystem::path& kadrix() const { return m_kadrix; }
    int assets_folder() const { return m_assets.get(); }
    // Failed sign-ins slowed per address (many users may share one, behind
    // a proxy or a NAT, so it has more free failures and more checks at
    // once) and per address and name.
    SignInThrottle& address_throttle() { return m_address_throttle; }
    SignInThrottle& name_throttle() { return m_name_throttle; }
    boost::asio::thread_pool& checks() { return m_checks; }
    // A hash to check a password of an unknown user against, so that such a
    // sign-in takes as long as a wrong password.
    const std::string& stand_in_hash() const { return m_stand_in_hash; }

    // A new cookie for `user`, whose earlier cookie is no longer good and
    // whose session, if any, is taken over.
    std::string sign_in(const std::string& user);
    // The user of a cookie that is good now.
    std::optional<std::string> user_of(const std::string& token);
    void sign_out(const std::string& token);

    // Whether a session for `user` may start now: one of theirs is there to
    // be taken over, or there are fewer sessions than the limit.
    bool room_for(const std::string& user) const;
    // `session` is `user`'s one session from now on; the one before it, if
    // any, is ended as taken over.
    void attach(const std::string& user, const std::shared_ptr<WebSession>& session);
    void detach(const std::string& user, const WebSession* session);
    // The user's cookie goes too (a session that ended idle).
    void forget_user(const std::string& user);

    // KADRIX processes: started, hung up (killed 10 s later unless it ended),
    // reaped on SIGCHLD.
    void started(pid_t pid, const std::string& user);
    void hung_up(pid_t pid);
    void reap();
    bool children_left() const { return !m_children.empty(); }

    // HTTP connections open now, kept below a bound. Each connection holds
    // the count, which may outlive the hub in handlers the loop drops at its
    // end.
    bool room_for_connection() const;
    std::shared_ptr<int> connection_count() const { return m_connections; }

    // Ends every session; `done` once their processes are reaped (or 10 s).
    void stop(std::function<void()> done);
    bool stopping() const { return m_stopping; }

    // One line of the log (standard error); outside text in it must have
    // gone through visible_text.
    void log(const std::string& line) const;

private:
    struct SignIn {
        std::string user;
        std::chrono::steady_clock::time_point last_use;
    };
    struct Child {
        std::string user;
        std::unique_ptr<boost::asio::steady_timer> kill_timer;
    };
    void finish_stop_when_reaped();

    boost::asio::io_context& m_io;
    WebSettings m_settings;
    std::filesystem::path m_kadrix;
    platform::UniqueFd m_assets;
    SignInThrottle m_address_throttle{20, 64};
    SignInThrottle m_name_throttle{3, 2};
    boost::asio::thread_pool m_checks{1};
    std::string m_stand_in_hash;
    std::map<std::string, SignIn> m_sign_ins;                     // by cookie
    std::map<std::string, std::weak_ptr<WebSession>> m_sessions;  // by user
    std::map<pid_t, Child> m_children;
    std::shared_ptr<int> m_connections = std::make_shared<int>(0);
    bool m_stopping = false;
    std::unique_ptr<boost::asio::steady_timer> m_stop_timer;
    std::function<void()> m_stop_done;
};

// A cookie's value: 32 random bytes in hex.
std::string new_token();

}  // namespace kadrix::web

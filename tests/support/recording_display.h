// A display service that also logs every command it is sent, so scenario
// tests can check what a program asked the service to draw.
#pragma once

#include <string>
#include <vector>

#include "platform/display/display_service.h"

namespace kadrix::testing {

class RecordingDisplay : public platform::ScreenCommandHandler {
public:
    explicit RecordingDisplay(std::filesystem::path root) : m_service(std::move(root)) {}

    void execute(std::string_view command, platform::CellGrid& grid) noexcept override {
        m_log.emplace_back(command);
        m_service.execute(command, grid);
    }

    const std::vector<std::string>& log() const { return m_log; }
    void clear_log() { m_log.clear(); }
    // How often `command` was sent (exactly, line end excluded).
    int count(std::string_view command) const;
    bool sent(std::string_view command) const { return count(command) > 0; }
    platform::DisplayService& service() { return m_service; }

private:
    platform::DisplayService m_service;
    std::vector<std::string> m_log;
};

inline int RecordingDisplay::count(std::string_view command) const {
    int n = 0;
    for (const auto& c : m_log) {
        std::string_view text = c;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
            text.remove_suffix(1);
        }
        n += (text == command);
    }
    return n;
}

}  // namespace kadrix::testing

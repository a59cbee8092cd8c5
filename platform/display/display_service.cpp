// The display service: parses each command and applies it to the grid.
#include "platform/display/display_service.h"

#include <variant>

namespace kadrix::platform {

DisplayService::DisplayService(std::filesystem::path library_root)
    : m_store(std::move(library_root)) {}

void DisplayService::execute(std::string_view command, CellGrid& grid) noexcept {
    try {
        if (const auto parsed = parse_screen_command(command)) {
            std::visit([this, &grid](const auto& c) { apply(c, grid); }, *parsed);
        }
    } catch (...) {
        // Out of memory while loading: the command draws nothing, and the
        // program goes on as it would with a missing screen.
    }
}

void DisplayService::apply(const LoadLibrary& load, CellGrid&) {
    m_library = load.library;
}

void DisplayService::apply(const ShowScreen& show, CellGrid& grid) {
    if (const ScreenImage* image = m_store.find(m_library, show.screen)) {
        grid = *image;
    }
}

void DisplayService::apply(const CopyRectangle& copy, CellGrid& grid) {
    const ScreenImage* image = m_store.find(m_library, copy.screen);
    if (image == nullptr) {
        return;
    }
    for (int r = 0; r < copy.rows(); ++r) {
        for (int c = 0; c < copy.cols(); ++c) {
            grid.at(copy.destination.row + r, copy.destination.col + c) =
                image->at(copy.top_left.row + r, copy.top_left.col + c);
        }
    }
}

void DisplayService::apply(const SaveBuffer&, CellGrid& grid) {
    m_buffer1 = grid;
}

void DisplayService::apply(const RestoreBuffer&, CellGrid& grid) {
    if (m_buffer1) {
        grid = *m_buffer1;
    }
}

}  // namespace kadrix::platform

// CONFIG.DRV on the drive KADRIX started on: read into the state at a cold
// start and at Enter on the drive prompt, and written by the save dialog
// when the operator leaves the directory maintenance.
#pragma once

#include <optional>
#include <string>

#include "menu/kadrix_state.h"
#include "platform/pc.h"

namespace kadrix::menu {

class Configuration {
public:
    Configuration(platform::Pc& pc, KadrixState& state) : m_pc(pc), m_state(state) {}

    // Takes dataDrive, the spare items and dataDirectory from the file, and
    // dataDirectory as the remembered name; an item the file lacks keeps its
    // value. Throws Failure when the file cannot be opened or read.
    void read();

    // "Save?": N leaves the file alone, Y writes the drive and directory in
    // force with the spare items and reads the file back. A file that cannot
    // be written leaves the values in force and a notice for the next menu.
    // Every other key is ignored. Throws InputEnded.
    void save_dialog();

private:
    // The file's first line, nothing for an empty file; throws Failure.
    std::optional<std::string> read_line();
    void read_spare_items();
    std::string path() const;

    platform::Pc& m_pc;
    KadrixState& m_state;
};

}  // namespace kadrix::menu

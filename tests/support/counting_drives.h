// Drives that pass every call on to other drives, counting the files the
// program holds open and how often it closes them all (what an error trap
// does).
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/drives.h"

namespace kadrix::testing {

// Keeps its own list of open handle numbers beside the inner drives, which do the real work. Calls
// that neither open nor close a file go straight through.
class CountingDrives : public platform::Drives {
public:
    // The inner drives are borrowed, not owned, and must outlive this object.
    explicit CountingDrives(platform::Drives& inner) : m_inner(inner) {}

    std::size_t open_files() const { return m_open.size(); }
    int close_all_calls() const { return m_close_all_calls; }

    char current_drive() const override { return m_inner.current_drive(); }
    void set_current_drive(char letter, int location) override {
        m_inner.set_current_drive(letter, location);
    }
    std::string current_directory(char letter) const override {
        return m_inner.current_directory(letter);
    }
    void change_directory(std::string_view path, int location) override {
        m_inner.change_directory(path, location);
    }
    void make_directory(std::string_view path, int location) override {
        m_inner.make_directory(path, location);
    }
    void remove_directory(std::string_view path, int location) override {
        m_inner.remove_directory(path, location);
    }
    platform::FileHandle open_output(std::string_view name, int location) override {
        // The inner call runs first: if it throws, opened() isn't reached and no file is counted.
        return opened(m_inner.open_output(name, location));
    }
    void create_empty(std::string_view name, int location) override {
        // Hands back no handle, so there is nothing to count as open.
        m_inner.create_empty(name, location);
    }
    void write(platform::FileHandle file, std::string_view bytes, int location) override {
        m_inner.write(file, bytes, location);
    }
    platform::FileHandle open_input(std::string_view name, int location) override {
        return opened(m_inner.open_input(name, location));
    }
    std::string read_line(platform::FileHandle file, std::size_t max_bytes, int location) override {
        return m_inner.read_line(file, max_bytes, location);
    }
    void close(platform::FileHandle file, int location) override {
        // Comes before the inner call, which may throw and would then skip it.
        std::erase(m_open, file.number);  // released even when the close fails
        m_inner.close(file, location);
    }
    void close_all() override {
        // Like close(), clears its own list before passing the call on, so the count is 0 even if
        // the inner call throws.
        m_open.clear();
        // Counts calls, not files: one made with nothing open still adds 1.
        ++m_close_all_calls;
        m_inner.close_all();
    }
    std::vector<platform::DirEntry> list(std::string_view pattern, platform::EntrySizes sizes,
                                         int location) override {
        return m_inner.list(pattern, sizes, location);
    }
    std::uint64_t free_bytes(char letter, int location) override {
        return m_inner.free_bytes(letter, location);
    }
    platform::DriveState state() const override { return m_inner.state(); }
    bool restore(const platform::DriveState& state) override { return m_inner.restore(state); }

private:
    // Shared by open_output and open_input: notes the number and returns the handle unchanged, so
    // the caller uses the inner drives' own handle.
    platform::FileHandle opened(platform::FileHandle file) {
        m_open.push_back(file.number);
        return file;
    }

    platform::Drives& m_inner;
    // Numbers of the handles opened and not yet closed; open_files() is its size.
    std::vector<int> m_open;
    int m_close_all_calls = 0;
};

}  // namespace kadrix::testing

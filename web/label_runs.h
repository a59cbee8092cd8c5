// The label runs of a user who prints in the browser: the PDF files the PDF
// printer left in the user's labels folder. A run is kept until the page
// says it is printed, or for a day.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace kadrix::web {

inline constexpr std::chrono::hours run_kept_for{24};

// The runs in `folder` younger than a day at `now`, oldest first; nothing
// for a folder that is missing.
std::vector<std::string> ready_runs(const std::filesystem::path& folder,
                                    std::chrono::system_clock::time_point now);

// Removes the run `name` (a valid_run_name) from `folder`; a run already
// gone is no error. Never follows a link: the name itself is removed.
void remove_run(const std::filesystem::path& folder, const std::string& name);

// Removes every run of `folder` a day old or older at `now`; the number
// removed.
int remove_old_runs(const std::filesystem::path& folder, std::chrono::system_clock::time_point now);

}  // namespace kadrix::web

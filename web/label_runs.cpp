// The runs listed by the folder's entries and their modification times.
#include "web/label_runs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "web/http_rules.h"

namespace kadrix::web {

namespace {

namespace fs = std::filesystem;
using std::chrono::system_clock;

// Reads the runs afresh from the file system on each call and keeps no state between calls. Both
// ready_runs and remove_old_runs go through runs_in, which filters and sorts, and then split its
// list by age at the caller's `now`; a removal by name goes straight to unlink.
struct Run {
    std::string name;
    system_clock::time_point made;
};

// The runs of `folder`: regular files (not links) with a run's name.
std::vector<Run> runs_in(const fs::path& folder) {
    std::vector<Run> runs;
    // A missing folder sets `ec` and gives an empty list; an error midway ends the loop with the
    // runs found so far.
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        struct stat st {};
        if (!valid_run_name(name) || ::lstat(it->path().c_str(), &st) != 0 ||
            !S_ISREG(st.st_mode)) {
            continue;
        }
        runs.push_back(Run{name, system_clock::from_time_t(st.st_mtime)});
    }
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) {
        // st_mtime counts whole seconds, so runs made in the same second tie and the name settles
        // their order.
        return a.made != b.made ? a.made < b.made : a.name < b.name;
    });
    return runs;
}

}  // namespace

std::vector<std::string> ready_runs(const fs::path& folder, system_clock::time_point now) {
    std::vector<std::string> names;
    for (const Run& run : runs_in(folder)) {
        // A run exactly 24 h old is no longer ready, and remove_old_runs takes it from that same
        // moment.
        if (now - run.made < run_kept_for) {
            names.push_back(run.name);
        }
    }
    return names;
}

void remove_run(const fs::path& folder, const std::string& name) {
    if (valid_run_name(name)) {
        ::unlink((folder / name).c_str());
    }
}

int remove_old_runs(const fs::path& folder, system_clock::time_point now) {
    int removed = 0;
    for (const Run& run : runs_in(folder)) {
        if (now - run.made >= run_kept_for && ::unlink((folder / run.name).c_str()) == 0) {
            ++removed;
        }
    }
    return removed;
}

}  // namespace kadrix::web

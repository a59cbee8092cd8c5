// Folder-backed drives: path resolution, descriptor walks and open files.
#include "platform/files/private/folder_drives.h"

#include <algorithm>
#include <filesystem>

#include "platform/files/dos_pattern.h"
#include "platform/files/private/host_error.h"
#include "platform/files/private/host_folder.h"
#include "platform/files/private/input_file.h"
#include "platform/files/private/output_file.h"

namespace kadrix::platform {

// Serves DOS drives out of host folders. A path operation resolves its text against m_current and
// m_directories, looks up the drive's folder, asks the fault hook, and only then opens host
// folders one by one from the drive's root down. Open files sit in m_files under the number add()
// gave them, each with either an output or an input, and an output reaches its final name only
// when close() commits it. m_seen remembers, by full DOS path, which version of a file was last
// read or written, and open_output() hands that on to the new OutputFile.
struct FolderDrives::OpenFile {
    std::string key;  // "B:\SLIDES\X.350", to refuse a second open
    char drive = 'C';
    std::unique_ptr<OutputFile> output;
    std::unique_ptr<InputFile> input;
};

namespace {

bool is_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The path is made absolute once, so a later change of the process's working directory does not
// move a drive. Normalizing works on the text alone and follows no links; if the absolute path
// cannot be had, the folder is kept as given.
std::string absolute_folder(const std::string& folder) {
    std::error_code error;
    auto path = std::filesystem::absolute(folder, error);
    return error ? folder : path.lexically_normal().string();
}

// Opens the folder that the first `count` names lead to from the drive's root.
HostFd walk(const std::string& root, const std::vector<DosName>& names, std::size_t count,
            int location) {
    HostFd folder = open_drive_folder(root);
    if (!folder.valid()) {
        throw_condition(DriveCondition::drive_folder_missing, location);
    }
    // Each name is looked up relative to the folder just opened, not by a joined path. A regular
    // file in the way counts as a missing path, while an entry of another kind has a condition of
    // its own. With a count of 0 the drive's root folder is returned.
    for (std::size_t i = 0; i < count; ++i) {
        auto entry = find_host_entry(folder.get(), names[i], location);
        if (!entry || entry->kind == HostEntryKind::regular) {
            throw_condition(DriveCondition::path_missing, location);
        }
        if (entry->kind == HostEntryKind::other) {
            throw_condition(DriveCondition::entry_not_usable, location);
        }
        folder = open_host_directory(folder.get(), entry->host_name, location);
    }
    return folder;
}

// The parent folder of a path's last name.
HostFd walk_to_parent(const std::string& root, const DosPath& path, int location) {
    // The path must hold at least one name, or size() - 1 would wrap around. Resolved file paths
    // end in a name, and the directory operations turn the root away before they call this.
    return walk(root, path.names, path.names.size() - 1, location);
}

// Equal lists count as a prefix too: SLIDES is a prefix of SLIDES\SUB and of SLIDES itself. The
// size test comes first because std::equal reads as many names from `whole` as `prefix` has.
bool starts_with(const std::vector<DosName>& whole, const std::vector<DosName>& prefix) {
    return prefix.size() <= whole.size() && std::equal(prefix.begin(), prefix.end(), whole.begin());
}

// A match found by a listing, before duplicates (host names that differ only
// in case) are dropped.
struct Found {
    DosName name;
    HostEntry entry;
};

// Base and extension are compared apart, so the dot takes no part in the order. The host name as
// the last key puts equal DOS names side by side in a fixed order, whatever order the host listed
// them in.
bool by_name_then_host(const Found& a, const Found& b) {
    if (a.name.base() != b.name.base()) {
        return a.name.base() < b.name.base();
    }
    if (a.name.extension() != b.name.extension()) {
        return a.name.extension() < b.name.extension();
    }
    return a.entry.host_name < b.entry.host_name;
}

// Keeps, of each run of equal DOS names, the entry a lookup would find.
std::vector<Found> drop_duplicates(std::vector<Found> found) {
    // Needs `found` sorted by name, since each entry is compared only with the last one kept.
    std::vector<Found> kept;
    kept.reserve(found.size());
    for (auto& f : found) {
        if (!kept.empty() && kept.back().name == f.name) {
            // The first of a run stays unless a later one is spelled exactly as host_name_of()
            // gives it; that spelling then takes its place.
            if (f.entry.host_name == host_name_of(f.name)) {
                kept.back() = std::move(f);
            }
            continue;
        }
        kept.push_back(std::move(f));
    }
    return kept;
}

}  // namespace

// Letters are stored in upper case and keys that are no letters are dropped. If both 'B' and 'b'
// are given, the folder of 'b' wins, because the map yields it later. The current drive is not
// checked against the folders, so it may have none; operations on it then fail in folder().
FolderDrives::FolderDrives(const std::map<char, std::string>& folders, char current)
    : m_current(dos_upper(current)) {
    for (const auto& [letter, folder] : folders) {
        if (is_letter(letter)) {
            m_folders[dos_upper(letter)] = absolute_folder(folder);
        }
    }
}

// Defined here because deleting the files held in m_files needs the full OpenFile type.
FolderDrives::~FolderDrives() = default;

std::string FolderDrives::host_folder(char letter) const {
    auto it = m_folders.find(dos_upper(letter));
    return it == m_folders.end() ? std::string{} : it->second;
}

DosPath FolderDrives::resolve(std::string_view text, PathUse use, int location) const {
    auto path = resolve_dos_path(text, use, m_current, m_directories);
    if (!path) {
        throw_condition(DriveCondition::name_refused, location);
    }
    return std::move(*path);
}

// The letter must be in upper case already, as resolve() returns it; the lookup does not fold
// case.
const std::string& FolderDrives::folder(char letter, int location) const {
    auto it = m_folders.find(letter);
    if (it == m_folders.end()) {
        throw_condition(DriveCondition::drive_not_mapped, location);
    }
    return it->second;
}

std::optional<FailureCode> FolderDrives::fault(DriveStep step, char letter) {
    return m_hook != nullptr ? m_hook->fault(step, letter) : std::nullopt;
}

void FolderDrives::check_fault(DriveStep step, char letter, int location) {
    if (auto code = fault(step, letter)) {
        throw Failure(*code, location);
    }
}

void FolderDrives::set_current_drive(char letter, int location) {
    if (!is_letter(letter)) {
        throw_condition(DriveCondition::name_refused, location);
    }
    // Called only for its throw on a letter without a folder, before m_current changes.
    folder(dos_upper(letter), location);
    m_current = dos_upper(letter);
}

std::string FolderDrives::current_directory(char letter) const {
    auto it = m_directories.find(dos_upper(letter));
    if (it == m_directories.end()) {
        return {};
    }
    return DosPath{it->first, it->second}.below_root();
}

void FolderDrives::change_directory(std::string_view text, int location) {
    auto path = resolve(text, PathUse::directory, location);
    const auto& root = folder(path.drive, location);
    check_fault(DriveStep::change_directory, path.drive, location);
    // The walk is made only to prove that the directory exists; the folder it opens is dropped.
    // The new directory is stored after it, so a failure at any step leaves the old one in force.
    walk(root, path.names, path.names.size(), location);
    m_directories[path.drive] = std::move(path.names);
}

void FolderDrives::make_directory(std::string_view text, int location) {
    auto path = resolve(text, PathUse::directory, location);
    const auto& root = folder(path.drive, location);
    check_fault(DriveStep::make_directory, path.drive, location);
    if (path.names.empty()) {
        throw_condition(DriveCondition::root_directory, location);
    }
    auto parent = walk_to_parent(root, path, location);
    // An entry of any kind blocks the name, a file as well as a directory.
    if (find_host_entry(parent.get(), path.names.back(), location)) {
        throw_condition(DriveCondition::already_exists, location);
    }
    make_host_directory(parent.get(), host_name_of(path.names.back()), location);
}

void FolderDrives::remove_directory(std::string_view text, int location) {
    auto path = resolve(text, PathUse::directory, location);
    const auto& root = folder(path.drive, location);
    check_fault(DriveStep::remove_directory, path.drive, location);
    if (path.names.empty()) {
        throw_condition(DriveCondition::root_directory, location);
    }
    // Refuses the drive's current directory and also its parents: with SLIDES\SUB current,
    // removing SLIDES fails too. A drive without an entry gets an empty one from the [] here,
    // which still means its root.
    if (starts_with(m_directories[path.drive], path.names)) {
        throw_condition(DriveCondition::directory_in_use, location);
    }
    auto parent = walk_to_parent(root, path, location);
    auto entry = find_host_entry(parent.get(), path.names.back(), location);
    if (!entry || entry->kind == HostEntryKind::regular) {
        throw_condition(DriveCondition::path_missing, location);
    }
    if (entry->kind == HostEntryKind::other) {
        throw_condition(DriveCondition::entry_not_usable, location);
    }
    remove_host_directory(parent.get(), entry->host_name, location);
}

// What the file operations need once a name is resolved. `parent` is the open folder that holds
// the file, so later steps work in that same folder without a second walk; `entry` is empty if the
// name is not there yet.
struct FolderDrives::FileTarget {
    DosPath path;
    std::string key;
    HostFd parent;
    std::optional<HostEntry> entry;
};

FolderDrives::FileTarget FolderDrives::file_target(std::string_view name, DriveStep step,
                                                   int location) {
    auto path = resolve(name, PathUse::file, location);
    const auto& root = folder(path.drive, location);
    check_fault(step, path.drive, location);
    auto key = path.text();
    // The key is the full path in canonical form, so with B:\SLIDES current, x.350 and
    // B:\SLIDES\X.350 are known as the same open file. Inputs and outputs both count, and the test
    // comes before the host is touched.
    if (is_open(key)) {
        throw_condition(DriveCondition::file_already_open, location);
    }
    auto parent = walk_to_parent(root, path, location);
    auto entry = find_host_entry(parent.get(), path.names.back(), location);
    return FileTarget{std::move(path), std::move(key), std::move(parent), std::move(entry)};
}

// The host name an output file replaces or creates, and the permission bits
// of the file it replaces, after the checks every output makes.
FolderDrives::OutputTarget FolderDrives::output_target(const FileTarget& target, int location) {
    const auto& [path, key, parent, entry] = target;
    // An existing file keeps its spelling on the host, so the output takes that file's place; only
    // a new file gets its name from host_name_of().
    OutputTarget output{entry ? entry->host_name : host_name_of(path.names.back()), std::nullopt};
    if (entry) {
        if (entry->kind == HostEntryKind::directory) {
            throw_condition(DriveCondition::entry_is_directory, location);
        }
        if (entry->kind == HostEntryKind::other) {
            throw_condition(DriveCondition::entry_not_usable, location);
        }
        output.mode = host_file_mode(parent.get(), output.host_name);
        // If the mode could not be had, the read-only test is passed over and the output goes on
        // without a mode to carry over.
        if (output.mode && !owner_may_write(*output.mode)) {
            throw_condition(DriveCondition::file_read_only, location);
        }
    }
    return output;
}

FileHandle FolderDrives::open_output(std::string_view name, int location) {
    auto target = file_target(name, DriveStep::open_output, location);
    auto [host_name, mode] = output_target(target, location);
    auto file = std::make_unique<OpenFile>();
    file->key = std::move(target.key);
    file->drive = target.path.drive;
    OutputOptions options;
    options.mode = mode;
    options.create_only = m_replacing == Replacing::refused;
    // Comes after output_target(), so a directory or a read-only file of that name is reported as
    // such and not as existing already.
    if (target.entry && options.create_only) {
        throw Failure(FailureCode::already_exists, location);
    }
    // Three cases: no record sets neither option, a record with an identity sets `seen`, and an
    // empty record means the file was found missing and sets `seen_absent`.
    if (const auto seen = m_seen.find(file->key); seen != m_seen.end()) {
        options.seen = seen->second;
        options.seen_absent = !seen->second;
    }
    file->output = std::make_unique<OutputFile>(std::move(target.parent), std::move(host_name),
                                                options, location);
    return add(std::move(file));
}

void FolderDrives::create_empty(std::string_view name, int location) {
    auto target = file_target(name, DriveStep::open_output, location);
    auto output = output_target(target, location);
    // Opening and closing happen in one call here, so both fault steps are asked, this one before
    // anything is created.
    check_fault(DriveStep::close_output, target.path.drive, location);
    OutputOptions options;
    options.mode = output.mode;
    options.flush = false;
    // The output is a temporary that commits in the same statement; it never enters m_files and
    // uses up no handle number.
    OutputFile(std::move(target.parent), std::move(output.host_name), options, location)
        .commit(location);
}

// Records the version without opening the file for reading. A missing file is stored as an empty
// value instead of being left out, which open_output() tells apart from a file it knows nothing
// about. Fails if the file is open.
void FolderDrives::remember_version(std::string_view name, int location) {
    auto target = file_target(name, DriveStep::open_input, location);
    m_seen[target.key] = target.entry
                             ? host_file_identity(target.parent.get(), target.entry->host_name)
                             : std::nullopt;
}

// Works on the resolved name alone and asks neither for a folder nor for the host. The next
// open_output() of the file then sets neither `seen` nor `seen_absent`.
void FolderDrives::forget_version(std::string_view name, int location) {
    m_seen.erase(resolve(name, PathUse::file, location).text());
}

void FolderDrives::write(FileHandle handle, std::string_view bytes, int location) {
    auto& file = open_file(handle, location);
    if (!file.output) {
        throw_condition(DriveCondition::wrong_mode, location);
    }
    // The hook is asked only while the output still takes data. An injected fault goes through
    // fail() so that the output itself records it; once it is no longer writable, the call goes
    // straight to write().
    if (file.output->writable()) {
        if (auto code = fault(DriveStep::write, file.drive)) {
            file.output->fail(*code, location);
        }
    }
    file.output->write(bytes, location);
}

FileHandle FolderDrives::open_input(std::string_view name, int location) {
    auto [path, key, parent, entry] = file_target(name, DriveStep::open_input, location);
    if (!entry) {
        throw_condition(DriveCondition::file_missing, location);
    }
    if (entry->kind == HostEntryKind::directory) {
        throw_condition(DriveCondition::entry_is_directory, location);
    }
    auto file = std::make_unique<OpenFile>();
    file->key = std::move(key);
    file->drive = path.drive;
    HostFd fd = open_host_file(parent.get(), entry->host_name, location);
    // The identity is taken from the open descriptor and not from the name, so it belongs to the
    // file that will be read even if the name is given to another file meanwhile. It must be read
    // before the descriptor moves into the InputFile.
    if (const auto identity = host_fd_identity(fd.get())) {
        m_seen[file->key] = *identity;
    }
    file->input = std::make_unique<InputFile>(std::move(fd));
    return add(std::move(file));
}

std::string FolderDrives::read_line(FileHandle handle, std::size_t max_bytes, int location) {
    auto& file = open_file(handle, location);
    if (!file.input) {
        throw_condition(DriveCondition::wrong_mode, location);
    }
    // Asked for every line; a fault here leaves the file open under its handle until it is closed.
    check_fault(DriveStep::read, file.drive, location);
    return file.input->read_line(max_bytes, location);
}

void FolderDrives::close(FileHandle handle, int location) {
    auto it = m_files.find(handle.number);
    if (it == m_files.end()) {
        return;
    }
    // The file is moved out of the map first, so the local pointer frees it on return and on a
    // throw alike.
    auto file = std::move(it->second);
    m_files.erase(it);  // released whatever happens below
    // An input, or an output that has already failed, has nothing to commit and is just released.
    if (!file->output || !file->output->writable()) {
        return;
    }
    if (auto code = fault(DriveStep::close_output, file->drive)) {
        file->output->fail(*code, location);
    }
    try {
        file->output->commit(location);
    } catch (const FolderNotFlushed&) {
        // The exception passes on, but the new version must be recorded first; otherwise the next
        // open_output() would compare against the version this one replaced.
        m_seen[file->key] = file->output->committed();  // the version in place is this one
        throw;
    }
    if (const auto& committed = file->output->committed()) {
        m_seen[file->key] = *committed;
    }
}

// Destroys the files without a commit() call. m_seen stays as it was, and m_next_handle is not
// reset, so old handles stay invalid.
void FolderDrives::close_all() {
    m_files.clear();
}

std::vector<DirEntry> FolderDrives::list(std::string_view text, EntrySizes sizes, int location) {
    const auto listing = split_listing_spec(text);
    // The pattern is checked before the directory is resolved, so a bad pattern fails without
    // touching the host.
    auto pattern = DosPattern::parse(listing.pattern);
    if (!pattern) {
        throw_condition(DriveCondition::name_refused, location);
    }
    auto path = resolve(listing.directory, PathUse::directory, location);
    const auto& root = folder(path.drive, location);
    check_fault(DriveStep::list, path.drive, location);
    auto dir = walk(root, path.names, path.names.size(), location);

    std::vector<Found> found;
    scan_host_entries(
        dir.get(),
        [&](const HostEntry& entry, DosName&& name) {
            if (entry.kind != HostEntryKind::other && pattern->matches(name)) {
                found.push_back(Found{std::move(name), entry});
            }
        },
        location);
    // The order of these steps matters: sorting brings equal names together for drop_duplicates(),
    // which must see files and directories mixed to drop a clash between them. The partition then
    // has to be stable to keep the name order: A.TXT, B.TXT and directory C become C, A.TXT,
    // B.TXT.
    std::sort(found.begin(), found.end(), by_name_then_host);
    found = drop_duplicates(std::move(found));
    std::stable_partition(found.begin(), found.end(),
                          [](const Found& f) { return f.entry.kind == HostEntryKind::directory; });

    std::vector<DirEntry> entries;
    entries.reserve(found.size());
    for (const auto& f : found) {
        DirEntry entry{f.name.text(), f.entry.kind == HostEntryKind::directory, std::nullopt};
        if (sizes == EntrySizes::read && !entry.is_directory) {
            entry.size_bytes = host_file_size(dir.get(), f.entry.host_name);
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::uint64_t FolderDrives::free_bytes(char letter, int location) {
    const char drive = dos_upper(letter);
    const auto& root = folder(drive, location);
    check_fault(DriveStep::free_space, drive, location);
    auto dir = open_drive_folder(root);
    if (!dir.valid()) {
        throw_condition(DriveCondition::drive_folder_missing, location);
    }
    return host_free_bytes(dir.get(), location);
}

DriveState FolderDrives::state() const {
    DriveState state;
    state.current_drive = m_current;
    // Goes through the folders and not through m_directories, so a drive at its root is listed
    // with "" and restore() puts it back there.
    for (const auto& [letter, folder_path] : m_folders) {
        state.directories[letter] = current_directory(letter);
    }
    return state;
}

bool FolderDrives::restore(const DriveState& state) {
    bool all_taken = true;
    const char current = dos_upper(state.current_drive);
    if (m_folders.count(current) != 0) {
        m_current = current;
    } else {
        all_taken = false;
    }
    for (const auto& [letter, directory] : state.directories) {
        const char drive = dos_upper(letter);
        // The added backslash makes the text start at the root, so the empty map of current
        // directories is never needed: "" becomes the root, and SLIDES\SUB becomes \SLIDES\SUB.
        // Text that already starts with a backslash is refused as a doubled separator.
        auto path = resolve_dos_path("\\" + directory, PathUse::directory, drive, {});
        // A refused drive is skipped by itself; those already taken stay changed and the rest are
        // still tried.
        if (m_folders.count(drive) == 0 || !path || path->drive != drive) {
            all_taken = false;
            continue;
        }
        m_directories[drive] = std::move(path->names);
    }
    return all_taken;
}

// The reference is good until the file leaves m_files, so it must not be held across close() or
// close_all().
FolderDrives::OpenFile& FolderDrives::open_file(FileHandle handle, int location) {
    auto it = m_files.find(handle.number);
    if (it == m_files.end()) {
        throw_condition(DriveCondition::handle_not_open, location);
    }
    return *it->second;
}

bool FolderDrives::is_open(const std::string& key) const {
    return std::any_of(m_files.begin(), m_files.end(),
                       [&](const auto& entry) { return entry.second->key == key; });
}

// Takes ownership of the file. Callers reach this only after the file was opened, so a failed open
// uses up no number.
FileHandle FolderDrives::add(std::unique_ptr<OpenFile> file) {
    const int number = m_next_handle++;
    m_files.emplace(number, std::move(file));
    return FileHandle{number};
}

}  // namespace kadrix::platform

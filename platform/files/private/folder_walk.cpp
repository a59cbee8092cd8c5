// One read of a drive folder, its files then opened by descriptor.
#include "platform/files/private/folder_walk.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/files/private/host_error.h"

namespace kadrix::platform {

namespace {

using Kind = FolderWalk::Kind;

// The bytes a DOS name sorts by: its base padded with NULs to 8, then its
// extension (trailing NULs dropped, as ShortNames gives them back).
std::string key_of(std::string_view base, std::string_view extension) {
    // A name without an extension keeps its bare base, so a key longer than 8 bytes is one that
    // has an extension. "A.TXT" becomes A, seven NULs and TXT, 11 bytes, and sorts after "A" but
    // before "AB", since NUL is below every other byte.
    std::string key(base);
    if (!extension.empty()) {
        key.resize(dos_base_chars, '\0');
        key.append(extension);
    }
    return key;
}

std::string key_of_text(std::string_view text) {
    const auto dot = text.find('.');
    return dot == std::string_view::npos ? std::string(text)
                                         : key_of(text.substr(0, dot), text.substr(dot + 1));
}

// Undoes key_of: the length of the key alone tells whether there is an extension, and the padding
// is cut at the first NUL. A base of the full 8 characters has no NUL, hence the min with its
// size.
std::string text_of_key(std::string_view key) {
    if (key.size() <= dos_base_chars) {
        return std::string(key);
    }
    std::string_view base = key.substr(0, dos_base_chars);
    base = base.substr(0, std::min(base.find('\0'), base.size()));
    return std::string(base) + "." + std::string(key.substr(dos_base_chars));
}

// Costs a further system call only for entries that are neither a file nor a directory.
// AT_SYMLINK_NOFOLLOW makes the call look at the link itself, not its target; an entry that cannot
// be examined counts as special.
Kind kind_of(int folder, const HostEntry& entry) {
    switch (entry.kind) {
        case HostEntryKind::regular:
            return Kind::file;
        case HostEntryKind::directory:
            return Kind::directory;
        case HostEntryKind::other:
            break;
    }
    struct stat st {};
    const bool link = fstatat(folder, entry.host_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                      S_ISLNK(st.st_mode);
    return link ? Kind::link : Kind::special;
}

// What the drives' listing shows: files and directories, never a link or a
// special file.
bool is_listed(Kind kind) {
    return kind == Kind::file || kind == Kind::directory;
}

}  // namespace

FolderWalk::FolderWalk(const std::string& folder, const Wanted& wanted, int location)
    : m_folder(open_drive_folder(folder)) {
    if (!m_folder.valid()) {
        throw_condition(DriveCondition::drive_folder_missing, location);
    }
    // Reads the folder once just to size the store. The count takes in "." and ".." and names that
    // are not wanted, so it is an estimate, usually on the high side.
    m_plain.reserve(count_host_entries(m_folder.get(), location));
    scan_host_entries(
        m_folder.get(),
        [&](const HostEntry& entry, DosName&& name) {
            if (!wanted(name)) {
                return;
            }
            const Kind kind = kind_of(m_folder.get(), entry);
            // An entry is plain only if its host name is exactly the one its DOS name would be
            // created under: "readme.txt" reads as README.TXT but goes to m_odd. An entry that
            // ShortNames does not take goes there too, so none is lost.
            if (entry.host_name != host_name_of(name) ||
                !m_plain.add(key_of(name.base(), name.extension()),
                             static_cast<std::uint8_t>(kind))) {
                m_odd.push_back(Entry{name.text(), entry.host_name, kind});
            }
        },
        location);
    // for_each_file merges the two lists and entries_named searches m_plain by halves, so both
    // must be in key order. Equal keys in m_odd are ordered by host name, which decides the entry
    // a listing keeps.
    m_plain.sort();
    std::sort(m_odd.begin(), m_odd.end(), [](const Entry& a, const Entry& b) {
        const std::string key_a = key_of_text(a.name);
        const std::string key_b = key_of_text(b.name);
        return key_a != key_b ? key_a < key_b : a.host_name < b.host_name;
    });
}

void FolderWalk::for_each_file(const std::function<void(const File&)>& visit) const {
    std::size_t plain = 0;
    std::size_t odd = 0;
    // Merges the two sorted lists, one DOS name a turn. README.TXT beside readme.txt gives one
    // visit with direct false; if README.TXT is a link, readme.txt is the file listed; if it is a
    // directory, nothing is visited.
    while (plain < m_plain.size() || odd < m_odd.size()) {
        const std::string odd_key = odd < m_odd.size() ? key_of_text(m_odd[odd].name) : "";
        // On equal keys the plain entry is taken, so it is considered before its odd namesakes.
        const bool take_plain =
            plain < m_plain.size() && (odd == m_odd.size() || m_plain.bytes(plain) <= odd_key);
        const std::string key(take_plain ? m_plain.bytes(plain) : odd_key);
        // The entry the drives' listing keeps of those that read as this
        // name: the one under its own upper-case name, else the first by
        // host name; links and special files are never listed.
        std::optional<Kind> listed;
        if (take_plain && is_listed(static_cast<Kind>(m_plain.tag(plain)))) {
            listed = static_cast<Kind>(m_plain.tag(plain));
        }
        const std::size_t odd_first = odd;
        // Passes every odd entry of this name, even once one is chosen; one left behind would
        // bring the same name round again.
        for (; odd < m_odd.size() && key_of_text(m_odd[odd].name) == key; ++odd) {
            if (!listed && is_listed(m_odd[odd].kind)) {
                listed = m_odd[odd].kind;
            }
        }
        if (listed == Kind::file) {
            const std::string text = text_of_key(key);
            // The name is a view of a string local to this turn, so a visitor that keeps it must
            // copy it. An odd entry passed above moves odd off odd_first and makes the file not
            // direct.
            visit(File{text, take_plain && odd == odd_first &&
                                 static_cast<Kind>(m_plain.tag(plain)) == Kind::file});
        }
        plain += take_plain ? 1 : 0;
    }
}

HostFd FolderWalk::open(std::string_view name, int location) const {
    const auto dos_name = DosName::parse(name);
    if (!dos_name) {
        throw_condition(DriveCondition::name_refused, location);
    }
    // Looks the upper-case name up in the folder as it is now, not in the entries read earlier, so
    // a file removed since then fails here.
    return open_host_file(m_folder.get(), host_name_of(*dos_name), location);
}

std::vector<FolderWalk::Entry> FolderWalk::entries_named(std::string_view name) const {
    std::vector<Entry> found;
    const std::string key = key_of_text(name);
    std::size_t low = 0;
    std::size_t high = m_plain.size();
    // Finds the first key not below the wanted one; low may end at size(), which is checked before
    // use.
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        if (m_plain.bytes(mid) < key) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    if (low < m_plain.size() && m_plain.bytes(low) == key) {
        const std::string text = text_of_key(key);
        found.push_back(
            Entry{text, host_name_of(*DosName::parse(text)), static_cast<Kind>(m_plain.tag(low))});
    }
    for (const Entry& entry : m_odd) {
        if (entry.name == name) {
            found.push_back(entry);
        }
    }
    return found;
}

std::vector<FolderWalk::Entry> FolderWalk::unusable() const {
    std::vector<Entry> found;
    for (std::size_t i = 0; i < m_plain.size(); ++i) {
        const auto kind = static_cast<Kind>(m_plain.tag(i));
        if (!is_listed(kind)) {
            const std::string text = text_of_key(m_plain.bytes(i));
            found.push_back(Entry{text, host_name_of(*DosName::parse(text)), kind});
        }
    }
    for (const Entry& entry : m_odd) {
        if (!is_listed(entry.kind)) {
            found.push_back(entry);
        }
    }
    // The plain entries came in key order with the odd ones after them, so the joined list is
    // sorted afresh.
    std::sort(found.begin(), found.end(),
              [](const Entry& a, const Entry& b) { return a.host_name < b.host_name; });
    return found;
}

std::optional<unsigned> FolderWalk::mode_of(const std::string& host_name) const {
    // Asks the host at each call; the value is the whole st_mode, file type bits included.
    return host_file_mode(m_folder.get(), host_name);
}

}  // namespace kadrix::platform

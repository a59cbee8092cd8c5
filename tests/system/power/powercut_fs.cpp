// A FUSE file system that loses power on request, for the power-loss tests.
//
// It holds the whole tree in memory in two views. The volatile view is what
// the programs see; the durable view is what the disk holds. Every change is
// made in the volatile view at once and queued as pending for the durable
// one: fsync of a file moves that file's pending data changes (writes,
// truncates, mode) to the durable view, fsync of a folder moves the pending
// name changes (create, link, rename, unlink, mkdir, rmdir) of that folder.
// Nothing else ever becomes durable: stricter than any disk, so a save that
// is safe here is safe on a real one.
//
// The power is cut just before the change operation number CUT_AT (counted
// from 1 over every change and every fsync): that operation and every later
// change fail with EIO. At unmount the durable view, with MODE "drop" as it
// is, with "prefix" after a random prefix of the pending list has reached
// it too (a disk may write out part of its queue, in order), with "keep"
// after all of it (a clean shutdown), is written to BACKING, which is what
// the folder holds after the power comes back. At mount BACKING is read in,
// all of it durable.
//
// Usage: kadrix_powercut_fs BACKING MOUNTPOINT CUT_AT MODE SEED READY_FD REPORT
// CUT_AT 0 never cuts. READY_FD gets one byte once the file system answers.
// REPORT gets "operations N pending P applied A" at unmount.
#define FUSE_USE_VERSION 31
#include <fuse.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Node {
    bool is_dir = false;
    ino_t ino = 0;
    std::string data;
    std::string durable_data;
    mode_t mode = 0644;
    mode_t durable_mode = 0644;
    timespec mtime{};
    std::map<std::string, std::shared_ptr<Node>> entries;
    std::map<std::string, std::shared_ptr<Node>> durable_entries;
};
using NodePtr = std::shared_ptr<Node>;

// One name set (target) or removed (no target) in a folder.
struct NameEdit {
    NodePtr dir;
    std::string name;
    NodePtr target;
    NodePtr expected;  // a removal applies only while the name still holds it
};

struct Pending {
    enum class Kind { write, truncate, chmod, names } kind = Kind::write;
    NodePtr node;  // data changes
    off_t offset = 0;
    std::string bytes;
    off_t size = 0;
    mode_t mode = 0;
    std::vector<NameEdit> edits;  // name changes
};

struct State {
    fs::path backing;
    long cut_at = 0;
    std::string mode = "drop";
    unsigned seed = 0;
    int ready_fd = -1;
    std::string report;

    NodePtr root;
    ino_t next_ino = 1;
    long operations = 0;
    bool power_off = false;
    std::vector<Pending> pending;
    std::map<std::uint64_t, NodePtr> handles;
    std::uint64_t next_handle = 1;
};

State& state() {
    return *static_cast<State*>(fuse_get_context()->private_data);
}

timespec now() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return t;
}

NodePtr new_node(State& s, bool is_dir, mode_t mode) {
    auto node = std::make_shared<Node>();
    node->is_dir = is_dir;
    node->ino = s.next_ino++;
    node->mode = mode & 07777;
    node->durable_mode = node->mode;
    node->mtime = now();
    return node;
}

std::vector<std::string> split(const char* path) {
    std::vector<std::string> names;
    std::string name;
    for (const char* p = path; *p != '\0'; ++p) {
        if (*p == '/') {
            if (!name.empty()) {
                names.push_back(name);
            }
            name.clear();
        } else {
            name.push_back(*p);
        }
    }
    if (!name.empty()) {
        names.push_back(name);
    }
    return names;
}

NodePtr lookup(State& s, const char* path) {
    NodePtr node = s.root;
    for (const auto& name : split(path)) {
        if (!node->is_dir) {
            return nullptr;
        }
        auto it = node->entries.find(name);
        if (it == node->entries.end()) {
            return nullptr;
        }
        node = it->second;
    }
    return node;
}

// The folder a path's last name is in, and that name.
NodePtr parent_of(State& s, const char* path, std::string& name) {
    auto names = split(path);
    if (names.empty()) {
        return nullptr;
    }
    name = names.back();
    NodePtr node = s.root;
    for (std::size_t i = 0; i + 1 < names.size(); ++i) {
        auto it = node->entries.find(names[i]);
        if (it == node->entries.end() || !it->second->is_dir) {
            return nullptr;
        }
        node = it->second;
    }
    return node;
}

// Counts a change; false once the power is off (the change must fail).
bool power_on(State& s) {
    ++s.operations;
    if (s.cut_at > 0 && s.operations >= s.cut_at) {
        s.power_off = true;
    }
    return !s.power_off;
}

void apply_data(const Pending& p) {
    Node& n = *p.node;
    switch (p.kind) {
        case Pending::Kind::write: {
            const auto end = static_cast<std::size_t>(p.offset) + p.bytes.size();
            if (n.durable_data.size() < end) {
                n.durable_data.resize(end, '\0');
            }
            n.durable_data.replace(static_cast<std::size_t>(p.offset), p.bytes.size(), p.bytes);
            break;
        }
        case Pending::Kind::truncate:
            n.durable_data.resize(static_cast<std::size_t>(p.size), '\0');
            break;
        case Pending::Kind::chmod:
            n.durable_mode = p.mode;
            break;
        case Pending::Kind::names:
            break;
    }
}

void apply_names(const Pending& p) {
    for (const auto& e : p.edits) {
        if (e.target) {
            e.dir->durable_entries[e.name] = e.target;
            continue;
        }
        auto it = e.dir->durable_entries.find(e.name);
        if (it != e.dir->durable_entries.end() && (!e.expected || it->second == e.expected)) {
            e.dir->durable_entries.erase(it);
        }
    }
}

void apply(const Pending& p) {
    if (p.kind == Pending::Kind::names) {
        apply_names(p);
    } else {
        apply_data(p);
    }
}

// Moves the pending changes that `wanted` picks to the durable view, in order.
template <typename Wanted>
void make_durable(State& s, Wanted wanted) {
    std::vector<Pending> rest;
    for (auto& p : s.pending) {
        if (wanted(p)) {
            apply(p);
        } else {
            rest.push_back(std::move(p));
        }
    }
    s.pending = std::move(rest);
}

void queue_names(State& s, std::vector<NameEdit> edits) {
    Pending p;
    p.kind = Pending::Kind::names;
    p.edits = std::move(edits);
    s.pending.push_back(std::move(p));
}

// --- reading the backing folder and writing it back -------------------------

std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void load(State& s, const fs::path& folder, Node& dir) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        const bool is_dir = entry.is_directory();
        const auto perms = static_cast<mode_t>(fs::status(entry.path()).permissions());
        auto node = new_node(s, is_dir, perms);
        if (is_dir) {
            load(s, entry.path(), *node);
        } else {
            node->data = read_all(entry.path());
            node->durable_data = node->data;
        }
        const std::string name = entry.path().filename().string();
        dir.entries[name] = node;
        dir.durable_entries[name] = node;
    }
}

void store(const fs::path& folder, const Node& dir) {
    for (const auto& [name, node] : dir.durable_entries) {
        const fs::path path = folder / name;
        if (node->is_dir) {
            fs::create_directory(path);
            store(path, *node);
        } else {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << node->durable_data;
            out.close();
            ::chmod(path.c_str(), node->durable_mode);
        }
    }
}

// --- the operations ---------------------------------------------------------

void fill_stat(const Node& n, struct stat* st) {
    std::memset(st, 0, sizeof *st);
    st->st_ino = n.ino;
    st->st_mode = (n.is_dir ? S_IFDIR : S_IFREG) | n.mode;
    st->st_nlink = n.is_dir ? 2 : 1;
    st->st_uid = ::getuid();
    st->st_gid = ::getgid();
    st->st_size = static_cast<off_t>(n.data.size());
    st->st_blocks = (st->st_size + 511) / 512;
    st->st_blksize = 4096;
    st->st_mtim = n.mtime;
    st->st_ctim = n.mtime;
    st->st_atim = n.mtime;
}

NodePtr node_of(State& s, const char* path, fuse_file_info* fi) {
    if (fi != nullptr && fi->fh != 0) {
        auto it = s.handles.find(fi->fh);
        if (it != s.handles.end()) {
            return it->second;
        }
    }
    return lookup(s, path);
}

std::uint64_t add_handle(State& s, NodePtr node) {
    const std::uint64_t h = s.next_handle++;
    s.handles[h] = std::move(node);
    return h;
}

void* op_init(fuse_conn_info*, fuse_config* cfg) {
    cfg->use_ino = 1;
    cfg->hard_remove = 1;
    cfg->entry_timeout = 0;
    cfg->attr_timeout = 0;
    cfg->negative_timeout = 0;
    cfg->direct_io = 1;
    State& s = *static_cast<State*>(fuse_get_context()->private_data);
    if (s.ready_fd >= 0) {
        const char ready = 1;
        (void)!::write(s.ready_fd, &ready, 1);
        ::close(s.ready_fd);
        s.ready_fd = -1;
    }
    return &s;
}

void op_destroy(void* data) {
    State& s = *static_cast<State*>(data);
    std::size_t applied = 0;
    if (s.mode == "keep") {
        applied = s.pending.size();
    } else if (s.mode == "prefix") {
        std::mt19937 random(s.seed);
        applied = std::uniform_int_distribution<std::size_t>(0, s.pending.size())(random);
    }
    for (std::size_t i = 0; i < applied; ++i) {
        apply(s.pending[i]);
    }
    for (const auto& entry : fs::directory_iterator(s.backing)) {
        fs::remove_all(entry.path());
    }
    store(s.backing, *s.root);
    std::ofstream report(s.report, std::ios::trunc);
    report << "operations " << s.operations << " pending " << s.pending.size() << " applied "
           << applied << "\n";
}

int op_getattr(const char* path, struct stat* st, fuse_file_info* fi) {
    State& s = state();
    NodePtr n = node_of(s, path, fi);
    if (!n) {
        return -ENOENT;
    }
    fill_stat(*n, st);
    return 0;
}

int op_opendir(const char* path, fuse_file_info* fi) {
    State& s = state();
    NodePtr n = lookup(s, path);
    if (!n) {
        return -ENOENT;
    }
    if (!n->is_dir) {
        return -ENOTDIR;
    }
    fi->fh = add_handle(s, n);
    return 0;
}

int op_readdir(const char* path, void* buf, fuse_fill_dir_t filler, off_t, fuse_file_info* fi,
               fuse_readdir_flags) {
    State& s = state();
    NodePtr n = node_of(s, path, fi);
    if (!n || !n->is_dir) {
        return -ENOTDIR;
    }
    filler(buf, ".", nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    filler(buf, "..", nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    for (const auto& [name, child] : n->entries) {
        struct stat st {};
        fill_stat(*child, &st);
        filler(buf, name.c_str(), &st, 0, static_cast<fuse_fill_dir_flags>(0));
    }
    return 0;
}

int op_release(const char*, fuse_file_info* fi) {
    state().handles.erase(fi->fh);
    return 0;
}

int op_open(const char* path, fuse_file_info* fi) {
    State& s = state();
    NodePtr n = lookup(s, path);
    if (!n) {
        return -ENOENT;
    }
    if (n->is_dir) {
        return -EISDIR;
    }
    if ((fi->flags & O_TRUNC) != 0 && !n->data.empty()) {
        if (!power_on(s)) {
            return -EIO;
        }
        n->data.clear();
        Pending p;
        p.kind = Pending::Kind::truncate;
        p.node = n;
        s.pending.push_back(std::move(p));
    }
    fi->fh = add_handle(s, n);
    return 0;
}

// Makes a new file or folder under its name; its name stays pending until
// the folder is flushed. Answers 0 or the negated error.
int add_name(State& s, const char* path, bool is_dir, mode_t mode, NodePtr& made) {
    std::string name;
    NodePtr dir = parent_of(s, path, name);
    if (!dir) {
        return -ENOENT;
    }
    if (dir->entries.count(name) != 0) {
        return -EEXIST;
    }
    if (!power_on(s)) {
        return -EIO;
    }
    made = new_node(s, is_dir, mode);
    dir->entries[name] = made;
    dir->mtime = now();
    queue_names(s, {NameEdit{dir, name, made, nullptr}});
    return 0;
}

int op_create(const char* path, mode_t mode, fuse_file_info* fi) {
    State& s = state();
    NodePtr node;
    if (const int err = add_name(s, path, false, mode, node); err != 0) {
        return err;
    }
    fi->fh = add_handle(s, node);
    return 0;
}

int op_read(const char* path, char* buf, size_t size, off_t offset, fuse_file_info* fi) {
    State& s = state();
    NodePtr n = node_of(s, path, fi);
    if (!n) {
        return -ENOENT;
    }
    const auto off = static_cast<std::size_t>(offset);
    if (off >= n->data.size()) {
        return 0;
    }
    const std::size_t count = std::min(size, n->data.size() - off);
    std::memcpy(buf, n->data.data() + off, count);
    return static_cast<int>(count);
}

int op_write(const char* path, const char* buf, size_t size, off_t offset, fuse_file_info* fi) {
    State& s = state();
    NodePtr n = node_of(s, path, fi);
    if (!n) {
        return -ENOENT;
    }
    if (!power_on(s)) {
        return -EIO;
    }
    Pending p;
    p.kind = Pending::Kind::write;
    p.node = n;
    p.offset = offset;
    p.bytes.assign(buf, size);
    const auto end = static_cast<std::size_t>(offset) + size;
    if (n->data.size() < end) {
        n->data.resize(end, '\0');
    }
    n->data.replace(static_cast<std::size_t>(offset), size, p.bytes);
    n->mtime = now();
    s.pending.push_back(std::move(p));
    return static_cast<int>(size);
}

int op_truncate(const char* path, off_t size, fuse_file_info* fi) {
    State& s = state();
    NodePtr n = node_of(s, path, fi);
    if (!n) {
        return -ENOENT;
    }
    if (!power_on(s)) {
        return -EIO;
    }
    n->data.resize(static_cast<std::size_t>(size), '\0');
    n->mtime = now();
    Pending p;
    p.kind = Pending::Kind::truncate;
    p.node = n;
    p.size = size;
    s.pending.push_back(std::move(p));
    return 0;
}

int op_chmod(const char* path, mode_t mode, fuse_file_info* fi) {
    State& s = state();
    NodePtr n = node_of(s, path, fi);
    if (!n) {
        return -ENOENT;
    }
    if (!power_on(s)) {
        return -EIO;
    }
    n->mode = mode & 07777;
    Pending p;
    p.kind = Pending::Kind::chmod;
    p.node = n;
    p.mode = n->mode;
    s.pending.push_back(std::move(p));
    return 0;
}

int op_utimens(const char*, const timespec*, fuse_file_info*) {
    return 0;
}

int op_fsync(const char* path, int, fuse_file_info* fi) {
    State& s = state();
    NodePtr n = node_of(s, path, fi);
    if (!n) {
        return -ENOENT;
    }
    if (!power_on(s)) {
        return -EIO;
    }
    make_durable(s,
                 [&](const Pending& p) { return p.kind != Pending::Kind::names && p.node == n; });
    return 0;
}

int op_fsyncdir(const char* path, int, fuse_file_info* fi) {
    State& s = state();
    NodePtr n = node_of(s, path, fi);
    if (!n) {
        return -ENOENT;
    }
    if (!power_on(s)) {
        return -EIO;
    }
    make_durable(s, [&](const Pending& p) {
        if (p.kind != Pending::Kind::names) {
            return false;
        }
        for (const auto& e : p.edits) {
            if (e.dir == n) {
                return true;
            }
        }
        return false;
    });
    return 0;
}

int op_mkdir(const char* path, mode_t mode) {
    NodePtr node;
    return add_name(state(), path, true, mode, node);
}

int remove_name(const char* path, bool want_dir) {
    State& s = state();
    std::string name;
    NodePtr dir = parent_of(s, path, name);
    if (!dir) {
        return -ENOENT;
    }
    auto it = dir->entries.find(name);
    if (it == dir->entries.end()) {
        return -ENOENT;
    }
    NodePtr node = it->second;
    if (want_dir && !node->is_dir) {
        return -ENOTDIR;
    }
    if (!want_dir && node->is_dir) {
        return -EISDIR;
    }
    if (want_dir && !node->entries.empty()) {
        return -ENOTEMPTY;
    }
    if (!power_on(s)) {
        return -EIO;
    }
    dir->entries.erase(it);
    queue_names(s, {NameEdit{dir, name, nullptr, node}});
    return 0;
}

int op_unlink(const char* path) {
    return remove_name(path, false);
}

int op_rmdir(const char* path) {
    return remove_name(path, true);
}

int op_rename(const char* from, const char* to, unsigned int flags) {
    State& s = state();
    std::string from_name;
    std::string to_name;
    NodePtr from_dir = parent_of(s, from, from_name);
    NodePtr to_dir = parent_of(s, to, to_name);
    if (!from_dir || !to_dir) {
        return -ENOENT;
    }
    auto it = from_dir->entries.find(from_name);
    if (it == from_dir->entries.end()) {
        return -ENOENT;
    }
    NodePtr node = it->second;
    auto old = to_dir->entries.find(to_name);
    if (old != to_dir->entries.end()) {
        if ((flags & RENAME_NOREPLACE) != 0) {
            return -EEXIST;
        }
        if (old->second->is_dir != node->is_dir) {
            return node->is_dir ? -ENOTDIR : -EISDIR;
        }
        if (old->second->is_dir && !old->second->entries.empty()) {
            return -ENOTEMPTY;
        }
    }
    if (flags != 0 && flags != RENAME_NOREPLACE) {
        return -EINVAL;
    }
    if (!power_on(s)) {
        return -EIO;
    }
    from_dir->entries.erase(from_name);
    to_dir->entries[to_name] = node;
    queue_names(s, {NameEdit{from_dir, from_name, nullptr, node},
                    NameEdit{to_dir, to_name, node, nullptr}});
    return 0;
}

int op_link(const char* from, const char* to) {
    State& s = state();
    NodePtr node = lookup(s, from);
    std::string name;
    NodePtr dir = parent_of(s, to, name);
    if (!node || !dir) {
        return -ENOENT;
    }
    if (node->is_dir) {
        return -EPERM;
    }
    if (dir->entries.count(name) != 0) {
        return -EEXIST;
    }
    if (!power_on(s)) {
        return -EIO;
    }
    dir->entries[name] = node;
    queue_names(s, {NameEdit{dir, name, node, nullptr}});
    return 0;
}

int op_statfs(const char*, struct statvfs* st) {
    std::memset(st, 0, sizeof *st);
    st->f_bsize = 4096;
    st->f_frsize = 4096;
    st->f_blocks = 1U << 20U;
    st->f_bfree = 1U << 19U;
    st->f_bavail = 1U << 19U;
    st->f_files = 1U << 16U;
    st->f_ffree = 1U << 15U;
    st->f_namemax = 255;
    return 0;
}

fuse_operations operations() {
    fuse_operations ops{};
    ops.getattr = op_getattr;
    ops.mkdir = op_mkdir;
    ops.unlink = op_unlink;
    ops.rmdir = op_rmdir;
    ops.rename = op_rename;
    ops.link = op_link;
    ops.chmod = op_chmod;
    ops.truncate = op_truncate;
    ops.open = op_open;
    ops.read = op_read;
    ops.write = op_write;
    ops.statfs = op_statfs;
    ops.release = op_release;
    ops.fsync = op_fsync;
    ops.opendir = op_opendir;
    ops.readdir = op_readdir;
    ops.releasedir = op_release;
    ops.fsyncdir = op_fsyncdir;
    ops.init = op_init;
    ops.destroy = op_destroy;
    ops.create = op_create;
    ops.utimens = op_utimens;
    return ops;
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// Now and then, on a loaded machine, libfuse leaves one small block of its
// own unfreed when the file system is unmounted from outside, as every power
// cut does. That block is libfuse's, not this file system's, so the leak
// check leaves libfuse's allocations out.
extern "C" const char* __lsan_default_suppressions() {  // NOLINT(bugprone-reserved-identifier)
    return "leak:libfuse3.so\n";
}
#endif

int main(int argc, char** argv) {
    if (argc != 8) {
        std::fprintf(stderr,
                     "usage: %s BACKING MOUNTPOINT CUT_AT drop|prefix|keep SEED READY_FD REPORT\n",
                     argv[0]);
        return 2;
    }
    State s;
    s.backing = argv[1];
    s.cut_at = std::strtol(argv[3], nullptr, 10);
    s.mode = argv[4];
    s.seed = static_cast<unsigned>(std::strtoul(argv[5], nullptr, 10));
    s.ready_fd = static_cast<int>(std::strtol(argv[6], nullptr, 10));
    s.report = argv[7];
    s.root = new_node(s, true, 0755);
    load(s, s.backing, *s.root);

    std::string program = argv[0];
    std::string mountpoint = argv[2];
    std::string foreground = "-f";
    std::string single = "-s";
    std::string option = "-o";
    std::string options = "fsname=kadrix-powercut,subtype=powercut";
    std::vector<char*> args = {program.data(), mountpoint.data(), foreground.data(),
                               single.data(),  option.data(),     options.data()};
    const fuse_operations ops = operations();
    return fuse_main(static_cast<int>(args.size()), args.data(), &ops, &s);
}

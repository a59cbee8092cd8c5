// minizip over the bytes in memory: its file functions read and seek in the
// string instead of a file.
#include "tools/records/zip_archive.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <array>

namespace kadrix::records {

namespace {

using Source = ZipSource;

// The opaque pointer is the archive's own ZipSource, and it becomes the stream the other functions
// are given. There is nothing to open, so name and mode are ignored.
voidpf ZCALLBACK open_source(voidpf opaque, const void* /*name*/, int /*mode*/) {
    return opaque;
}

uLong ZCALLBACK read_source(voidpf /*opaque*/, voidpf stream, void* buffer, uLong size) {
    auto* source = static_cast<Source*>(stream);
    // What is left counts as 0 when the position is at or past the end, so the subtraction cannot
    // wrap. A request for 100 bytes with 30 left copies 30 and returns 30, as a short read of a
    // file would.
    const std::uint64_t left =
        source->bytes.size() - std::min<std::uint64_t>(source->position, source->bytes.size());
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(size, left));
    std::copy_n(source->bytes.data() + source->position, n, static_cast<char*>(buffer));
    source->position += n;
    return static_cast<uLong>(n);
}

// The source is only read, so a write reports that no bytes were written.
uLong ZCALLBACK write_source(voidpf, voidpf, const void*, uLong) {
    return 0;
}

ZPOS64_T ZCALLBACK tell_source(voidpf /*opaque*/, voidpf stream) {
    return static_cast<Source*>(stream)->position;
}

long ZCALLBACK seek_source(voidpf /*opaque*/, voidpf stream, ZPOS64_T offset, int origin) {
    auto* source = static_cast<Source*>(stream);
    // Stays 0 for a seek from the start.
    std::uint64_t base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR) {
        base = source->position;
    } else if (origin == ZLIB_FILEFUNC_SEEK_END) {
        base = source->bytes.size();
    }
    // The end itself is a valid position, from which a read gives 0 bytes; a place beyond it is
    // refused and leaves the position as it was.
    if (base + offset > source->bytes.size()) {
        return -1;
    }
    source->position = base + offset;
    return 0;
}

int ZCALLBACK close_source(voidpf, voidpf) {
    return 0;
}

int ZCALLBACK error_source(voidpf, voidpf) {
    return 0;
}

unzFile handle(void* zip) {
    return static_cast<unzFile>(zip);
}

// The limit is in bytes and told in MiB: 268435456 >> 20 is 256.
std::string over_limit(std::uint64_t limit) {
    return "the workbook unpacks to more than " + std::to_string(limit >> 20) +
           " MiB; split it into smaller tables";
}

}  // namespace

ZipArchive::ZipArchive(std::string_view bytes, std::uint64_t limit)
    : m_source{bytes, 0}, m_limit(limit), m_left(limit) {
    zlib_filefunc64_def functions{};
    functions.zopen64_file = open_source;
    functions.zread_file = read_source;
    functions.zwrite_file = write_source;
    functions.ztell64_file = tell_source;
    functions.zseek64_file = seek_source;
    functions.zclose_file = close_source;
    functions.zerror_file = error_source;
    // minizip keeps this address, so m_source must stay in place while the archive is open, and
    // the bytes it views must live as long.
    functions.opaque = &m_source;
    m_zip = unzOpen2_64("", &functions);
    if (m_zip == nullptr) {
        throw ArchiveError("the file is no zip archive, as a workbook is (or it is damaged)");
    }
}

ZipArchive::~ZipArchive() {
    unzClose(handle(m_zip));
}

// Also makes the part found the archive's current one, which read() depends on. The 1 asks for a
// comparison that minds upper and lower case.
bool ZipArchive::has(const std::string& part) const {
    return unzLocateFile(handle(m_zip), part.c_str(), 1) == UNZ_OK;
}

void ZipArchive::read(const std::string& part, const std::function<void(std::string_view)>& take) {
    if (!has(part)) {
        throw ArchiveError("the workbook has no part " + part);
    }
    if (unzOpenCurrentFile(handle(m_zip)) != UNZ_OK) {
        throw ArchiveError("the part " + part + " cannot be unpacked (encrypted or damaged)");
    }
    // Closes the part when an exception leaves the loop, be it one thrown below or one from
    // `take`, so that the archive can go on to open another.
    struct Closer {
        unzFile zip;
        bool open = true;
        ~Closer() {
            if (open) {
                unzCloseCurrentFile(zip);
            }
        }
    } closer{handle(m_zip)};
    std::array<char, std::size_t{64} * 1024> block{};
    for (;;) {
        const int got =
            unzReadCurrentFile(handle(m_zip), block.data(), static_cast<unsigned>(block.size()));
        if (got < 0) {
            throw ArchiveError("the part " + part + " is damaged");
        }
        if (got == 0) {
            break;
        }
        // m_left is shared by all reads of this archive, so the limit bounds their sum, and a part
        // read twice counts twice. The test comes before `take`, which therefore gets no block
        // that passes the limit.
        if (static_cast<std::uint64_t>(got) > m_left) {
            throw ArchiveError(over_limit(m_limit));
        }
        m_left -= static_cast<std::uint64_t>(got);
        take(std::string_view(block.data(), static_cast<std::size_t>(got)));
    }
    // Cleared first so that the part is not closed twice. The close is done by hand because only
    // its result tells of a wrong checksum. By then `take` has had all the blocks, so a caller
    // must drop what it built if this throws.
    closer.open = false;
    if (unzCloseCurrentFile(handle(m_zip)) != UNZ_OK) {
        throw ArchiveError("the part " + part + " is damaged (its checksum does not match)");
    }
}

std::string ZipArchive::read_whole(const std::string& part) {
    std::string bytes;
    read(part, [&](std::string_view block) { bytes += block; });
    return bytes;
}

}  // namespace kadrix::records

// The parts of a zip archive held in memory (an XLSX or ODS workbook), read
// through minizip, each unpacked as a stream of blocks: a part is never held
// whole, and what all parts unpack to is counted against one bound, so that
// a small archive that unpacks to gigabytes (a zip bomb) stops with a
// message instead of filling the memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kadrix::records {

// The most all parts of one workbook may unpack to.
inline constexpr std::uint64_t unpacked_bytes_limit = std::uint64_t{1} << 30;

// Why an archive or one of its parts cannot be read; what() is a message
// ("the file is no zip archive").
class ArchiveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The archive's bytes and where minizip reads in them.
struct ZipSource {
    std::string_view bytes;
    std::uint64_t position = 0;
};

class ZipArchive {
public:
    // `bytes` must outlive the archive. Throws ArchiveError.
    explicit ZipArchive(std::string_view bytes, std::uint64_t limit = unpacked_bytes_limit);
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;
    ~ZipArchive();

    bool has(const std::string& part) const;
    // Unpacks `part`, handing its bytes on in blocks. Throws ArchiveError
    // when it is missing, damaged (its checksum), encrypted, or over the
    // bound; exceptions of `take` pass through.
    void read(const std::string& part, const std::function<void(std::string_view)>& take);
    // The whole part as a string, for the small ones (relations, styles).
    std::string read_whole(const std::string& part);

private:
    ZipSource m_source;
    void* m_zip = nullptr;
    std::uint64_t m_limit;
    std::uint64_t m_left;
};

}  // namespace kadrix::records

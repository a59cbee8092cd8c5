/*
 * Collects each print run in memory and turns it into a PDF file of its own when the run finishes.
 * PdfJob::write() only gathers bytes; finish() interprets them for the name, has the destination's
 * drawing write the PDF to a temporary file, and publishes that file under its final name. The job
 * uses the folder, options, drawing and clock of its PdfDestination by reference, so the
 * destination must outlive it.
 */
#include "platform/printer/private/pdf_destination.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/printer/printed_run.h"
#include "platform/printer/private/pdf_filter_drawing.h"
#include "platform/private/unique_fd.h"

namespace kadrix::platform {

namespace fs = std::filesystem;

namespace {

// Bounds both searches for a free name, so that a crowded folder ends in a device_fault.
constexpr int max_name_tries = 1000;

PrinterFault file_fault(int error, const std::string& what) {
    const bool full = error == ENOSPC || error == EDQUOT;
    return PrinterFault{full ? FailureCode::out_of_paper : FailureCode::device_fault,
                        what + ": " + std::strerror(error)};
}

std::string timestamp(std::chrono::system_clock::time_point when) {
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    ::localtime_r(&t, &local);
    char text[32];
    // Gives 15 characters, such as 8 digits, a hyphen and 6 digits, which fit the buffer with room
    // to spare.
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// What the run's name says of it: the accession number of its first line.
std::string run_label(const PrintedRun& run) {
    if (is_alignment_pattern(run)) {
        return "alignment";
    }
    std::string label;
    if (!run.texts.empty()) {
        const std::string& first = run.texts.front();
        // Without " - " find() gives npos and the whole line is kept. A line "AB 12.5 - box" is
        // cut to "AB 12.5", which the loop below makes "AB_12_5".
        label = first.substr(0, first.find(" - "));
    }
    // What is left has no slash or dot, so the label cannot lead out of the folder. A character of
    // several bytes gives one "_" for each byte.
    for (char& c : label) {
        const bool keep =
            (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-';
        c = keep ? c : '_';
    }
    return label.empty() ? "labels" : label;
}

std::string base_name(std::chrono::system_clock::time_point when, const LabelStock& stock,
                      const PrintedRun& run) {
    return timestamp(when) + "-" + (stock.program.empty() ? "print" : stock.program) + "-" +
           run_label(run);
}

// Gives the finished file its name without replacing anything: a hard link,
// or where the file system has none (FAT on a USB stick) a rename after a
// look.
fs::path publish(const fs::path& temporary, const fs::path& folder, const std::string& base) {
    // The first try has no number: base "x" gives "x.pdf", then "x-2.pdf", "x-3.pdf" and so on.
    for (int n = 1; n <= max_name_tries; ++n) {
        fs::path name =
            folder / (base + (n > 1 ? "-" + std::to_string(n) : std::string{}) + ".pdf");
        // link() fails with EEXIST when the name is taken, so looking and naming are one step and
        // two processes cannot both get the same name.
        if (::link(temporary.c_str(), name.c_str()) == 0) {
            ::unlink(temporary.c_str());
            return name;
        }
        if (errno == EEXIST) {
            continue;
        }
        std::error_code ec;
        // rename() would replace an existing file, so a name counts as taken also when the look
        // itself fails.
        if (fs::exists(name, ec) || ec) {
            continue;
        }
        if (::rename(temporary.c_str(), name.c_str()) != 0) {
            throw file_fault(errno, "naming " + name.string());
        }
        return name;
    }
    throw PrinterFault{FailureCode::device_fault, "no free name for " + base + ".pdf"};
}

// A new file for the run, with the permissions of any file the user makes.
UniqueFd create_temporary(const fs::path& folder, fs::path& name) {
    // The process number keeps running programs apart; O_EXCL below makes the count step past a
    // file that is already there. On return `name` holds the path of the file created.
    const std::string prefix = ".kadrix-" + std::to_string(::getpid()) + "-";
    for (int n = 0; n < max_name_tries; ++n) {
        name = folder / (prefix + std::to_string(n) + ".part");
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            return UniqueFd{fd};
        }
        if (errno != EEXIST) {
            throw file_fault(errno, "creating a file in " + folder.string());
        }
    }
    throw PrinterFault{FailureCode::device_fault, "no free name in " + folder.string()};
}

class PdfJob : public PrintJob {
public:
    PdfJob(PdfDestination& destination, LabelStock stock)
        : m_destination(destination), m_stock(std::move(stock)) {}

    void write(std::string_view bytes) override {
        // Checked before appending, so a refused write leaves m_bytes as it was; a run of exactly
        // the limit is still accepted.
        if (m_bytes.size() + bytes.size() > PdfDestination::run_limit_bytes) {
            throw PrinterFault{FailureCode::device_fault, "the print run is too large for a PDF"};
        }
        m_bytes.append(bytes);
    }

    void finish() override {
        const PrintedRun run = interpret_run(m_bytes);
        const fs::path& folder = m_destination.folder();
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (ec) {
            throw file_fault(ec.value(), "creating the folder " + folder.string());
        }
        fs::path temporary;
        UniqueFd fd = create_temporary(folder, temporary);
        // The order matters: the PDF is drawn, synced and closed before publish() gives it a name,
        // so a file under its final name is whole. On a failure in between, the temporary file is
        // removed and the error goes on to the caller.
        try {
            const std::string base = base_name(m_destination.now(), m_stock, run);
            const PdfRequest request{m_stock, m_destination.options(), "KADRIX " + base};
            m_destination.drawing().draw(m_bytes, request, fd.get());
            if (::fsync(fd.get()) != 0 && errno != EINVAL && errno != EROFS) {
                throw file_fault(errno, "flushing the PDF");
            }
            if (const int error = fd.close_checked(); error != 0) {
                throw file_fault(error, "closing the PDF");
            }
            publish(temporary, folder, base);
        } catch (...) {
            ::unlink(temporary.c_str());
            throw;
        }
    }

private:
    PdfDestination& m_destination;
    LabelStock m_stock;
    std::string m_bytes;
};

}  // namespace

PdfDestination::PdfDestination(fs::path folder, PdfOptions options, Clock clock)
    : PdfDestination(
          std::move(folder), options,
          std::make_unique<PdfFilterDrawing>(installed_pdf_filter(), PrinterSettings{}.timeout),
          std::move(clock)) {}

PdfDestination::PdfDestination(fs::path folder, PdfOptions options,
                               std::unique_ptr<PdfDrawing> drawing, Clock clock)
    : m_folder(std::move(folder)),
      m_options(options),
      m_drawing(std::move(drawing)),
      m_clock(std::move(clock)) {}

PdfDestination::~PdfDestination() = default;

std::unique_ptr<PrintJob> PdfDestination::start_job() {
    // The job takes its own copy of the stock, so a later change of stock affects the next job and
    // not this one.
    return std::make_unique<PdfJob>(*this, m_stock);
}

std::chrono::system_clock::time_point PdfDestination::now() const {
    // An empty clock means the system's time; a given one lets the caller fix the time in the file
    // names.
    return m_clock ? m_clock() : std::chrono::system_clock::now();
}

}  // namespace kadrix::platform

#include "platform/printer/private/job_printer.h"

#include <algorithm>

#include "platform/cp437.h"

namespace kadrix::platform {

namespace {

// The length of the UTF-8 sequence that `lead` starts; 1 for a byte that
// starts none.
std::size_t sequence_length(unsigned char lead) {
    if (lead >= 0xf0 && lead < 0xf8) {
        return 4;
    }
    if (lead >= 0xe0) {
        return lead < 0xf0 ? 3 : 1;
    }
    return lead >= 0xc0 ? 2 : 1;
}

// A lead byte and its continuation bytes, all there.
bool well_formed(std::string_view sequence) {
    const auto lead = static_cast<unsigned char>(sequence.front());
    if (lead < 0xc0 || sequence.size() != sequence_length(lead)) {
        return false;
    }
    return std::all_of(sequence.begin() + 1, sequence.end(),
                       [](char c) { return (static_cast<unsigned char>(c) & 0xc0) == 0x80; });
}

// The status of a failed run for the log: how the command ended, or else
// what kind of failure it was.
std::string status_of(const PrinterFault& fault) {
    if (!fault.status().empty()) {
        return fault.status();
    }
    switch (fault.code()) {
        case FailureCode::device_timeout:
            return "device timeout";
        case FailureCode::device_fault:
            return "device fault";
        case FailureCode::out_of_paper:
            return "out of paper";
        default:
            return "failure " + std::to_string(number(fault.code()));
    }
}

std::string first_line(std::string_view text) {
    return std::string(text.substr(0, text.find_first_of("\r\n")));
}

}  // namespace

std::string screen_line(std::string_view text) {
    const std::string line = first_line(text);
    std::string shown;
    for (std::size_t i = 0; i < line.size();) {
        const auto lead = static_cast<unsigned char>(line[i]);
        if (lead < 0x20 || lead == 0x7f) {
            shown.push_back(' ');
            ++i;
            continue;
        }
        const std::string_view sequence = std::string_view(line).substr(i, sequence_length(lead));
        const auto byte = utf8_to_cp437(sequence);
        shown += byte ? *byte : std::string("?");
        // A character code page 437 lacks is one question mark; a malformed
        // byte is one too, and the next byte starts afresh.
        i += byte || well_formed(sequence) ? sequence.size() : 1;
    }
    return shown;
}

JobPrinter::~JobPrinter() {
    if (m_job) {
        try {
            m_job->finish();
        } catch (const PrinterFault& fault) {
            report(fault);  // nobody is left to tell but the log
        }
        m_job.reset();
    }
    end_destination_session();
}

void JobPrinter::end_session() {
    end_destination_session();
}

void JobPrinter::end_destination_session() {
    try {
        m_destination->end_session();
    } catch (const PrinterFault&) {
        // Nobody is left to tell.
    }
}

void JobPrinter::write(std::string_view bytes, int location) {
    if (bytes.empty()) {
        return;
    }
    try {
        if (!m_job) {
            m_detail.clear();
            m_job = m_destination->start_job();
        }
        m_job->write(bytes);
    } catch (const PrinterFault& fault) {
        m_job.reset();
        report(fault);
        throw Failure{fault.code(), location};
    }
}

void JobPrinter::end_run(int location) {
    if (!m_job) {
        return;
    }
    const auto job = std::move(m_job);
    try {
        job->finish();
    } catch (const PrinterFault& fault) {
        report(fault);
        throw Failure{fault.code(), location};
    }
}

void JobPrinter::report(const PrinterFault& fault) noexcept {
    try {
        m_detail = screen_line(fault.what());
        m_log.add({m_destination_name, status_of(fault), first_line(fault.what())});
    } catch (...) {
        m_detail.clear();  // no memory: the failure code alone tells
    }
}

}  // namespace kadrix::platform

// Runs a program for a printing test and collects what it printed: poppler's
// pdftotext and pdftoppm, the CUPS commands, the command-line renderer;
// and its usage text read as words.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace kadrix::test {

struct ProgramResult {
    int status = -1;  // the exit status; -1 when it did not exit by itself
    std::string out;
    std::string err;
};

// Starts argv[0] (looked up on PATH) with `environment` ("NAME=VALUE")
// added to this process's environment, standard input from /dev/null. A
// program still running after `limit` is killed.
ProgramResult run_program(const std::vector<std::string>& argv,
                          const std::vector<std::string>& environment = {},
                          std::chrono::milliseconds limit = std::chrono::seconds{60});

// Where the executable `name` is on PATH, or in /usr/sbin or /sbin (which
// a normal user's PATH may lack); empty when it is nowhere.
std::string find_program(const std::string& name);

// `text` with every run of blanks and line ends as one blank, to find a
// phrase of a usage text however its lines are filled.
std::string words_of(const std::string& text);

}  // namespace kadrix::test

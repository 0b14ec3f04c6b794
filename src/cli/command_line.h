#pragma once

#include <string>
#include <variant>

namespace kestrova::cli {

constexpr int kExitUsage = 1;
constexpr int kExitBadInput = 2;

enum class Command { Compute, Stats, ExportText, ExportWorkbook, PrintPdf };

struct Options {
    Command command = Command::Compute;
    std::string input;   // .kes or .kws
    std::string output;  // the file an export or print-pdf writes
    int sheet = 1;
    bool sheetGiven = false;
    bool json = false;
    std::string templatePath;
    std::string paper = "A4";
    bool landscape = false;
};

// The command the arguments ask for, or the exit status when the run ends here: after
// --help or --version (status 0, on standard output) or a usage error (status 1, the
// usage text or one line saying what is wrong, on standard error).
std::variant<Options, int> readCommandLine(int argc, char** argv);

}  // namespace kestrova::cli

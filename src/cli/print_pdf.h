#pragma once

#include <string>

namespace kestrova::cli {

struct PrintPdfOptions {
    std::string input;         // .kes or .kws
    std::string output;        // .pdf
    std::string templatePath;  // empty: the sheet's template, else 基本様式
    std::string paper = "A4";
    bool landscape = false;
};

// The operation map of all sheets and the field books that are asked for, on PDF
// pages through the printer composition. Returns the exit status.
int printPdf(int argc, char** argv, const PrintPdfOptions& options);

}  // namespace kestrova::cli

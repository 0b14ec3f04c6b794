#include "cli/command_line.h"

// CLI11 2.1.2 from Debian's libcli11-dev, header-only: the headers are
// /usr/include/CLI/*.hpp (CLI/CLI.hpp takes in the rest) and the CMake package
// /usr/share/cmake/CLI11/CLI11Config.cmake gives the interface target CLI11::CLI11 (an
// include folder, nothing to link).
#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>

#include "cli/printable_name.h"
#include "core/desktop/version_strip.h"
#include "core/survey/numbers.h"
#include "core/survey/workspace.h"

namespace kestrova::cli {

namespace {

int usage() {
    std::fputs(
        "usage: kestrova-cli compute FILE [--sheet N] [--json]\n"
        "       kestrova-cli stats FILE [--sheet N] [--json]\n"
        "       kestrova-cli export-text FILE [--sheet N] OUT.txt\n"
        "       kestrova-cli export-xlsx FILE [--sheet N] OUT.xlsx\n"
#ifdef KESTROVA_HAVE_PDF
        "       kestrova-cli print-pdf FILE OUT.pdf [--template PATH.syk] [--paper A4|A3|B4|...]"
        " [--landscape]\n"
#endif
        "FILE is a survey file (.kes) or a sheet-set file (.kws, sheet N of 1-10).\n",
        stderr);
    return kExitUsage;
}

constexpr const char* kExitStatusText =
    "Exit status: 0 done, 1 a usage error, 2 a file that cannot be read or written.";

const std::string kSheetRange = "(1-" + std::to_string(kSheetCount) + ")";

struct CommandText {
    Command which;
    const char* name;
    const char* description;
    const char* output;  // the name of the file written, else null
    bool json;           // --json is told of
    bool sheet;          // --sheet is told of
    bool print;          // --template, --paper and --landscape are told of
};

const CommandText kCommands[] = {
    {Command::Compute, "compute",
     "Prints the coordinates, closure, precision, adjusted boundary and area", nullptr, true, true,
     false},
    {Command::Stats, "stats", "Prints the survey's statistics", nullptr, true, true, false},
    {Command::ExportText, "export-text", "Writes the survey as a text file in code page 932",
     "OUT.txt", false, true, false},
    {Command::ExportWorkbook, "export-xlsx", "Writes the workbook of the program's Excel command",
     "OUT.xlsx", false, true, false},
#ifdef KESTROVA_HAVE_PDF
    {Command::PrintPdf, "print-pdf",
     "Prints every sheet of the file to a PDF file, with the sheet's own template unless "
     "--template names one",
     "OUT.pdf", false, false, true},
#endif
};

// The parser of the whole command line with what it fills in. A value the parser
// refuses leaves its reason in `problem`, so the message is the program's own.
struct Parser {
    CLI::App app{"kestrova-cli: compute, export and print Kestrova surveys without a window",
                 "kestrova-cli"};
    CLI::App* print = nullptr;
    Options options;
    std::string sheetText;  // the --sheet value as given, read by its check
    std::string problem;

    Parser() {
        app.set_version_flag(
            "--version",
            versionTitle(KESTROVA_VERSION_MAJOR, KESTROVA_VERSION_MINOR, KESTROVA_VERSION_PATCH));
        app.require_subcommand(1);
        app.get_formatter()->label("SUBCOMMAND", "COMMAND");
        for (const CommandText& c : kCommands) addCommand(c);
        app.footer("FILE is a survey file (.kes) or a sheet-set file (.kws, sheet N of 1-10).\n" +
                   std::string(kExitStatusText) +
                   "\nkestrova-cli COMMAND --help tells about one command.");
    }

    // print-pdf prints every sheet, so a sheet number would be silently ignored.
    bool refusedSheet() const {
        if (!print || print->count() == 0 || !options.sheetGiven) return false;
        std::fputs(
            "kestrova-cli: print-pdf prints every sheet of the file; --sheet does not apply\n",
            stderr);
        return true;
    }

    // Every command takes every option, as it always has; those that do not apply are
    // ignored (--sheet of print-pdf is refused) and left out of the command's help.
    void addCommand(const CommandText& c) {
        CLI::App* sub = app.add_subcommand(c.name, c.description);
        sub->group("Commands");
        sub->footer(kExitStatusText);
        if (c.which == Command::PrintPdf) print = sub;
        sub->callback([this, which = c.which] { options.command = which; });
        sub->add_option("FILE", options.input, "The survey file (.kes) or sheet-set file (.kws)")
            ->type_name("")
            ->required();
        if (c.output)
            sub->add_option(c.output, options.output, "The file to write")
                ->type_name("")
                ->required();
        auto shown = [](bool told) { return told ? "Options" : ""; };
        // A flag takes no value ("--json=no" is a mistake, not a way to turn it off).
        sub->add_flag("--json", options.json, "Prints the result as JSON")
            ->disable_flag_override()
            ->group(shown(c.json));
        addSheetOption(*sub)->group(shown(c.sheet));
        sub->add_option("--template", options.templatePath, "The print template to use")
            ->type_name("PATH.syk")
            ->group(shown(c.print));
        sub->add_option("--paper", options.paper,
                        "The paper size: A3, A4, A5, B4, B5, Letter or Legal (A4 by default)")
            ->type_name("SIZE")
            ->group(shown(c.print));
        sub->add_flag("--landscape", options.landscape, "Prints in landscape orientation")
            ->disable_flag_override()
            ->group(shown(c.print));
    }

    CLI::Option* addSheetOption(CLI::App& sub) {
        auto sheetNumber = [this](std::string& text) -> std::string {
            std::size_t used = 0;
            double v = readLeadingNumber(text, used);
            if (text.empty() || used != text.size() || v < 1 || v > kSheetCount ||
                v != static_cast<int>(v)) {
                problem = "--sheet: " + text + " is not a sheet number " + kSheetRange;
                return problem;
            }
            options.sheet = static_cast<int>(v);
            options.sheetGiven = true;
            return {};
        };
        return sub
            .add_option(
                "--sheet", sheetText,
                "Sheet N " + kSheetRange + " of a sheet-set file; a survey file holds sheet 1 only")
            ->type_name("N")
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
            ->check(CLI::Validator(sheetNumber, ""));
    }
};

}  // namespace

std::variant<Options, int> readCommandLine(int argc, char** argv) {
    Parser parser;
    try {
        parser.app.parse(argc, argv);
    } catch (const CLI::Success& e) {
        // --help and --version.
        return parser.app.exit(e, std::cout, std::cerr);
    } catch (const CLI::ValidationError&) {
        if (parser.problem.empty()) return usage();
        std::fprintf(stderr, "kestrova-cli: %s\n", printableName(parser.problem).c_str());
        return kExitUsage;
    } catch (const CLI::ArgumentMismatch&) {
        // A value is missing only at the end: --sheet as the last argument.
        if (argc > 0 && std::string(argv[argc - 1]) == "--sheet") {
            std::fprintf(stderr, "kestrova-cli: --sheet needs a sheet number %s\n",
                         kSheetRange.c_str());
            return kExitUsage;
        }
        return usage();
    } catch (const CLI::ParseError&) {
        return parser.refusedSheet() ? kExitUsage : usage();
    }
    if (parser.refusedSheet()) return kExitUsage;
    return parser.options;
}

}  // namespace kestrova::cli

/*
 * Turns argv into Options or an exit status. A Parser builds one CLI11 subcommand per kCommands
 * entry, and validators convert the option texts into the typed fields of Options while parsing
 * runs. A validator that refuses a value first writes the message into Parser::problem, so
 * readCommandLine prints the program's own line instead of CLI11's. After a successful parse, two
 * rules that span several options are checked: no --sheet with print-pdf, and not both origins.
 * Every refusal ends in kExitUsage; --help and --version leave through CLI11's exit().
 */
#include "cli/command_line.h"

// CLI11 2.1.2 from Debian's libcli11-dev, header-only: the headers are
// /usr/include/CLI/*.hpp (CLI/CLI.hpp takes in the rest) and the CMake package
// /usr/share/cmake/CLI11/CLI11Config.cmake gives the interface target CLI11::CLI11 (an
// include folder, nothing to link).
#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>

#include "cli/printable_name.h"
#include "core/desktop/version_strip.h"
#include "core/survey/numbers.h"
#include "core/survey/workspace.h"

namespace kestrova::cli {

namespace {

// "A,B" as its two texts; none without exactly one comma.
std::optional<std::pair<std::string, std::string>> splitPair(const std::string& text) {
    // Exactly one comma: for "1,2,3" the second find succeeds and the text is refused. An empty
    // half such as in ",5" passes here and is left for the caller's reader to refuse.
    const auto comma = text.find(',');
    if (comma == std::string::npos || text.find(',', comma + 1) != std::string::npos)
        return std::nullopt;
    return std::pair{text.substr(0, comma), text.substr(comma + 1)};
}

// A whole text as one finite number, blanks around it allowed.
std::optional<double> wholeNumber(const std::string& text) {
    // Only spaces are trimmed, not tabs; an empty or all-blank text finds no first character and
    // is refused.
    const auto first = text.find_first_not_of(' ');
    const auto last = text.find_last_not_of(' ');
    if (first == std::string::npos) return std::nullopt;
    double v = 0.0;
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    // std::from_chars takes no leading '+', so "+5" is refused. ptr != end refuses trailing text
    // such as "12x", and isfinite refuses the "inf" and "nan" that from_chars does accept.
    auto [ptr, ec] = std::from_chars(begin, end, v);
    if (ec != std::errc{} || ptr != end || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Prints to stderr and returns kExitUsage for readCommandLine to hand back; the print-pdf line
// appears only in builds with KESTROVA_HAVE_PDF.
int usage() {
    std::fputs(
        "usage: kestrova-cli compute FILE [--sheet N] [--json]\n"
        "       kestrova-cli stats FILE [--sheet N] [--json]\n"
        "       kestrova-cli export-text FILE [--sheet N] OUT.txt\n"
        "       kestrova-cli export-xlsx FILE [--sheet N] OUT.xlsx\n"
        "       kestrova-cli export-gis FILE OUT [--sheet N] [--origin-latlon LAT,LON |"
        " --origin-xy X,Y]\n"
        "                  [--zone N] [--station K] [--declination DEG]"
        " [--north magnetic|true|grid]\n"
        "       kestrova-cli import TABLE OUT.kes [--columns az,v,sd|sd,az,v|...]\n"
#ifdef KESTROVA_HAVE_PDF
        "       kestrova-cli print-pdf FILE OUT.pdf [--template PATH.syk] [--paper A4|A3|B4|...]"
        " [--landscape]\n"
#endif
        "FILE is a survey file (.kes) or a sheet-set file (.kws, sheet N of 1-10); TABLE a CSV or\n"
        "TSV file of legs or a rangefinder's log.\n",
        stderr);
    return kExitUsage;
}

constexpr const char* kExitStatusText =
    "Exit status: 0 done, 1 a usage error, 2 a file that cannot be read or written.";

constexpr const char* kGisFooter =
    "Layers: boundary, traverse, stations and radial. The georeference of each sheet comes "
    "from FILE.georef, which the program writes; the options replace its values. A sheet-set "
    "file without --sheet gives every georeferenced sheet.";

constexpr const char* kImportFooter =
    "TABLE: comma-, tab-, semicolon- (decimal comma) or blank-separated, CP932 or UTF-8, with "
    "or without a header naming the columns (方位角/azimuth/AZ, 高低角/傾斜/inclination/INC, "
    "斜距離/slope/SD, 水平距離/horizontal/HD); angles in degrees or d°m′s″/d-m-s. A "
    "rangefinder log holds $PLTIT,HV lines with their checksums. A file with any line that "
    "cannot be read, or more than 500 legs, is refused and each such line is named.";

// Built from kSheetCount, so the help text and the --sheet messages follow the sheet count.
const std::string kSheetRange = "(1-" + std::to_string(kSheetCount) + ")";

// json, sheet and print only decide which options a command's help shows; gis and import decide
// whether the georeference options or --columns are added at all.
struct CommandText {
    Command which;
    const char* name;
    const char* description;
    const char* output;   // the name of the file written, else null
    bool json;            // --json is told of
    bool sheet;           // --sheet is told of
    bool print;           // --template, --paper and --landscape are told of
    bool gis;             // the georeference options are taken
    bool import = false;  // FILE is a table of legs; --columns is taken
};

const CommandText kCommands[] = {
    {Command::Compute, "compute",
     "Prints the coordinates, closure, precision, adjusted boundary and area", nullptr, true, true,
     false, false},
    {Command::Stats, "stats", "Prints the survey's statistics", nullptr, true, true, false, false},
    {Command::ExportText, "export-text", "Writes the survey as a text file in code page 932",
     "OUT.txt", false, true, false, false},
    {Command::ExportWorkbook, "export-xlsx", "Writes the workbook of the program's Excel command",
     "OUT.xlsx", false, true, false, false},
    {Command::ExportGis, "export-gis",
     "Writes the georeferenced plot as GIS layers; OUT's extension names the format: .gpkg, "
     ".shp, .geojson, .kml or .dxf",
     "OUT", false, true, false, true},
#ifdef KESTROVA_HAVE_PDF
    {Command::PrintPdf, "print-pdf",
     "Prints every sheet of the file to a PDF file, with the sheet's own template unless "
     "--template names one",
     "OUT.pdf", false, false, true, false},
#endif
    {Command::Import, "import",
     "Writes the legs of a table or a rangefinder's log as a new survey file", "OUT.kes", false,
     false, false, false, true},
};

// The parser of the whole command line with what it fills in. A value the parser
// refuses leaves its reason in `problem`, so the message is the program's own.
struct Parser {
    CLI::App app{"kestrova-cli: compute, export and print Kestrova surveys without a window",
                 "kestrova-cli"};
    // Stays null in builds without print-pdf, and refusedSheet() tests it before use.
    CLI::App* print = nullptr;
    Options options;
    // Options are bound to these strings so each validator sees the raw text; the typed values in
    // `options` are set only by the validators.
    std::string sheetText;  // the --sheet value as given, read by its check
    std::string latLonText, xyText, zoneText, stationText, declinationText, northText;
    std::string columnsText;
    // Empty when no validator has refused anything, which readCommandLine uses to tell its own
    // refusals from CLI11's.
    std::string problem;

    Parser() {
        app.set_version_flag(
            "--version",
            versionTitle(KESTROVA_VERSION_MAJOR, KESTROVA_VERSION_MINOR, KESTROVA_VERSION_PATCH));
        // Exactly one command must be named; none, or a second one, fails the parse and ends in
        // usage().
        app.require_subcommand(1);
        app.get_formatter()->label("SUBCOMMAND", "COMMAND");
        for (const CommandText& c : kCommands) addCommand(c);
        app.footer("FILE is a survey file (.kes) or a sheet-set file (.kws, sheet N of 1-10).\n" +
                   std::string(kExitStatusText) +
                   "\nkestrova-cli COMMAND --help tells about one command.");
    }

    // print-pdf prints every sheet, so a sheet number would be silently ignored.
    bool refusedSheet() const {
        // count() is nonzero only when print-pdf was on the command line; sheetGiven is set only
        // by the --sheet validator, so a default sheet is never refused.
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
        // gis is tested first, so an entry with both gis and import set gets the GIS footer.
        sub->footer(c.gis      ? std::string(kGisFooter) + "\n" + kExitStatusText
                    : c.import ? std::string(kImportFooter) + "\n" + kExitStatusText
                               : kExitStatusText);
        if (c.which == Command::PrintPdf) print = sub;
        // CLI11 runs this callback only for the command that was parsed, so options.command names
        // the one given.
        sub->callback([this, which = c.which] { options.command = which; });
        // The input positional is required for every command; leaving it out raises a ParseError,
        // which readCommandLine answers with usage().
        sub->add_option(c.import ? "TABLE" : "FILE", options.input,
                        c.import ? "The CSV or TSV file of legs, or the rangefinder's log"
                                 : "The survey file (.kes) or sheet-set file (.kws)")
            ->type_name("")
            ->required();
        if (c.output)
            sub->add_option(c.output, options.output, "The file to write")
                ->type_name("")
                ->required();
        // An empty group name hides the option from the command's help, but the option is still
        // accepted.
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
        // These options exist only on their commands; on any other command CLI11 treats them as
        // unknown arguments.
        if (c.gis) addGeorefOptions(*sub);
        if (c.import) addColumnsOption(*sub);
    }

    void addColumnsOption(CLI::App& sub) {
        sub.add_option("--columns", columnsText,
                       "The table's columns in order: az (azimuth), v (vertical angle), sd (slope "
                       "distance), hd (horizontal distance), - (left out); replaces the header")
            ->type_name("az,v,sd|sd,az,v|...")
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
            ->check(checked("--columns", "a list of columns such as az,v,sd",
                            [this](const std::string& text) -> std::string {
                                // The check both parses and stores; "-" asks checked() for its
                                // standard "is not …" wording.
                                options.columns = parseColumnNames(text);
                                return options.columns ? std::string() : "-";
                            }));
    }

    // A value's check: `read` fills in the option or says nothing, and then the reason
    // is the program's own line.
    template <typename Read>
    CLI::Validator checked(const std::string& option, const std::string& what, Read read) {
        return CLI::Validator(
            [this, option, what, read](std::string& text) -> std::string {
                // read returns empty to accept, "-" for the standard wording, or a reason of its
                // own. For example, "--zone abc" fails wholeNumber and becomes "--zone: abc is not
                // a zone (1-19)".
                std::string reason = read(text);
                if (reason.empty()) return {};
                // The message is stored before CLI11 throws its ValidationError, because that
                // catch prints `problem` and not the exception's text.
                problem = option + ": " + text + " " + (reason == "-" ? "is not " + what : reason);
                return problem;
            },
            "");
    }

    // Values that replace the sidecar's record of the sheet.
    void addGeorefOptions(CLI::App& sub) {
        // The validators keep references to `g` and to this Parser, so the Parser must stay in
        // place, neither copied nor moved, until parsing ends.
        GeorefOptions& g = options.georef;
        auto add = [&](const char* name, std::string& text, const char* typeName,
                       const char* help) {
            // TakeLast: when an option is given more than once, the last value wins.
            return sub.add_option(name, text, help)
                ->type_name(typeName)
                ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
        };
        add("--origin-latlon", latLonText, "LAT,LON",
            "The reference station's JGD2011 latitude,longitude (degrees, or d°m's\")")
            ->check(checked("--origin-latlon", "a latitude,longitude such as 35.68,139.70",
                            [&g](const std::string& text) -> std::string {
                                auto parts = splitPair(text);
                                if (!parts) return "-";
                                auto lat = parseAngleText(parts->first, AngleKind::Latitude);
                                auto lon = parseAngleText(parts->second, AngleKind::Longitude);
                                // Both halves must read as angles before the range test, so a
                                // malformed pair gets the standard wording rather than the zone
                                // message.
                                if (!lat.degrees || !lon.degrees) return "-";
                                LatLon p{*lat.degrees, *lon.degrees};
                                // The position is stored only when it lies in a zone, so a refused
                                // value never reaches the options.
                                if (!isInJapan(p)) return "lies outside Japan's zones";
                                g.originLatLon = p;
                                return {};
                            }));
        add("--origin-xy", xyText, "X,Y",
            "The reference station's plane-rectangular X (north),Y (east) in metres, in the "
            "zone of --zone")
            ->check(checked("--origin-xy", "grid X,Y in metres such as -35480.1,-13620.5",
                            [&g](const std::string& text) -> std::string {
                                auto parts = splitPair(text);
                                if (!parts) return "-";
                                // wholeNumber trims each half, so " -35480.1 , -13620.5 " gives X
                                // = -35480.1 and Y = -13620.5.
                                auto x = wholeNumber(parts->first);
                                auto y = wholeNumber(parts->second);
                                if (!x || !y) return "-";
                                g.originXY = GridXY{*x, *y};
                                return {};
                            }));
        add("--zone", zoneText, "N",
            "The plane-rectangular zone (1-19) of the output and of --origin-xy")
            ->check(
                checked("--zone", "a zone (1-19)", [&g](const std::string& text) -> std::string {
                    auto v = wholeNumber(text);
                    // The range tests come before the cast, and || stops at the first failure, so
                    // an out-of-range double is never converted to int. "3.5" fails the last test
                    // because it differs from 3; "3.0" is taken as zone 3.
                    if (!v || *v < 1 || *v > kPlaneZoneCount || *v != static_cast<int>(*v))
                        return "-";
                    g.zone = static_cast<int>(*v);
                    return {};
                }));
        add("--station", stationText, "K", "The reference station's point number (0 by default)")
            ->check(checked("--station", "a point number (0-" + std::to_string(kPointLimit) + ")",
                            [&g](const std::string& text) -> std::string {
                                auto v = wholeNumber(text);
                                // The same pattern as --zone: a whole number from 0 to
                                // kPointLimit, checked in range before the cast.
                                if (!v || *v < 0 || *v > kPointLimit || *v != static_cast<int>(*v))
                                    return "-";
                                g.station = static_cast<int>(*v);
                                return {};
                            }));
        add("--declination", declinationText, "DEG",
            "The magnetic declination in degrees, east positive (Japan's is west: -7.05)")
            ->check(checked("--declination", "a declination in degrees such as -7.05",
                            [&g](const std::string& text) -> std::string {
                                auto d = parseDeclinationText(text);
                                if (!d.degrees) return "-";
                                g.declination = *d.degrees;
                                return {};
                            }));
        add("--north", northText, "magnetic|true|grid",
            "The north the azimuths were read against (magnetic by default)")
            ->check(checked("--north", "magnetic, true or grid",
                            [&g](const std::string& text) -> std::string {
                                // The match is exact and case-sensitive, so "Magnetic" is refused.
                                if (text == "magnetic")
                                    g.north = NorthReference::Magnetic;
                                else if (text == "true")
                                    g.north = NorthReference::True;
                                else if (text == "grid")
                                    g.north = NorthReference::Grid;
                                else
                                    return "-";
                                return {};
                            }));
    }

    // Both positions at once cannot both be the reference station's.
    bool refusedOrigins() const {
        // Either origin alone passes; only both together are refused.
        if (!options.georef.originLatLon || !options.georef.originXY) return false;
        std::fputs("kestrova-cli: --origin-latlon and --origin-xy cannot be given together\n",
                   stderr);
        return true;
    }

    CLI::Option* addSheetOption(CLI::App& sub) {
        // This check writes `problem` itself instead of going through checked(), because its
        // message always ends with the sheet range.
        auto sheetNumber = [this](std::string& text) -> std::string {
            std::size_t used = 0;
            double v = readLeadingNumber(text, used);
            // The whole text must be read, and the number must be whole and within 1 to
            // kSheetCount. As with --zone, the range tests come before the cast.
            if (text.empty() || used != text.size() || v < 1 || v > kSheetCount ||
                v != static_cast<int>(v)) {
                problem = "--sheet: " + text + " is not a sheet number " + kSheetRange;
                return problem;
            }
            options.sheet = static_cast<int>(v);
            // Marks that --sheet was given, as distinct from the default sheet, so refusedSheet()
            // can refuse it for print-pdf.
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
        // A ValidationError that no validator of this file explained falls back to the usage text.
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
        // Covers the other parse failures, such as a missing FILE or an unknown option. If the
        // --sheet validator had already run for print-pdf, the more specific message is printed
        // instead of usage().
        return parser.refusedSheet() ? kExitUsage : usage();
    }
    // || stops at the first refusal, so only one of the two messages is ever printed.
    if (parser.refusedSheet() || parser.refusedOrigins()) return kExitUsage;
    return parser.options;
}

}  // namespace kestrova::cli

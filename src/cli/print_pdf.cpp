/*
 * Renders a survey or sheet-set file to PDF pages. printPdf checks the paper name, reads the file,
 * and loads it into a Workspace the way opening it in the program would. Defaults go into the
 * working and stored sheets first, then the working sheet is stored, so ws.stored holds every
 * sheet. An offscreen Qt application is then started, the print layouts and template are chosen,
 * and printRun draws through a QtDrawSurface onto a QPdfWriter. PdfDocument saves the result and
 * is told whether painting succeeded.
 */
#include "cli/print_pdf.h"

#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <cstdio>

#include "cli/command_line.h"
#include "cli/printable_name.h"
#include "core/files/atomic_file.h"
#include "core/files/survey_files.h"
#include "core/print/page_composition.h"
#include "core/print/print_layout.h"
#include "core/print/print_run.h"
#include "core/settings/program_folder.h"
#include "core/survey/sheet_switch.h"
#include "core/template/template_file.h"
#include "core/template/template_folder.h"
#include "core/workspace/workspace_commands.h"
#include "qtrender/font_mapping.h"
#include "qtrender/pdf_document.h"
#include "qtrender/qt_draw_surface.h"

namespace kestrova::cli {

namespace {

std::optional<QPageSize::PageSizeId> paperSize(std::string name) {
    // Upper-casing makes the match case-blind: "letter", "Letter" and "LETTER" all give Letter.
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (name == "A3") return QPageSize::A3;
    if (name == "A4") return QPageSize::A4;
    if (name == "A5") return QPageSize::A5;
    // B sizes on Japanese printers are the JIS ones.
    if (name == "B4") return QPageSize::JisB4;
    if (name == "B5") return QPageSize::JisB5;
    if (name == "LETTER") return QPageSize::Letter;
    if (name == "LEGAL") return QPageSize::Legal;
    // Any other name makes printPdf end with the usage status.
    return std::nullopt;
}

// The template asked for, else the one the sheet prints with (as the print window
// finds it), else the default template made in memory.
std::optional<Template> chooseTemplate(const PrintPdfOptions& o, const SysTable& sys,
                                       const std::string& programFolder) {
    std::string path = o.templatePath;
    // When no template is named, the sheet's own setting is used; an empty path from that as well
    // means the default template.
    if (path.empty()) path = sheetTemplatePath(sys, programFolder);
    if (path.empty()) return defaultTemplate();
    auto read = loadTemplate(path);
    // A named template that fails to load ends the run instead of falling back to the default.
    if (!read) {
        std::fprintf(stderr, "kestrova-cli: %s: %s\n", printableName(path).c_str(),
                     read.error.describe().c_str());
        return std::nullopt;
    }
    return *read.value;
}

}  // namespace

int printPdf(int argc, char** argv, const PrintPdfOptions& o) {
    // The paper is checked before the input is read, so a bad --paper costs no file read.
    auto paper = paperSize(o.paper);
    if (!paper) {
        std::fprintf(stderr, "kestrova-cli: unknown paper %s (A3, A4, A5, B4, B5, Letter, Legal)\n",
                     printableName(o.paper).c_str());
        return kExitUsage;
    }
    auto read = readSurveyOrSet(o.input);
    if (!read) {
        std::fprintf(stderr, "kestrova-cli: %s: %s\n", printableName(o.input).c_str(),
                     read.error.describe().c_str());
        return kExitBadInput;
    }
    // The sheets as the print window finds them after Open into Sheet1: settings
    // completed against the program folder, where the templates are.
    const std::string programFolder = findProgramFolder().value_or("");
    Workspace ws;
    auto startDefaults = [&](SysTable& t) {
        applyProgramDefaults(t, programFolder);
        applySheetDefaults(t);
    };
    // Defaults go in before openSurveyOrSet, so every sheet starts from the settings a new window
    // has.
    startDefaults(ws.working.sys);
    for (SurveySheet& s : ws.stored) startDefaults(s.sys);
    openSurveyOrSet(ws, o.input, *read.value, programFolder);
    // Storing the working sheet puts it into ws.stored, which sheets refers to.
    storeWorkingSheet(ws);
    const SheetSetSheets& sheets = ws.stored;

    // A command-line tool needs no screen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    installFontSubstitutions();
    const SheetLayouts layouts = readPrintLayouts(sheets);
    // The template is found from the first sheet's settings.
    auto pageTemplate = chooseTemplate(o, sheets[0].sys, programFolder);
    if (!pageTemplate) return kExitBadInput;

    PdfDocument pdf;
    QPdfWriter& writer = pdf.writer();
    // 1440 units per inch is 20 per point, which is why the page height in points is multiplied by
    // 20: a page 842 points tall gives 16840.
    writer.setResolution(1440);
    writer.setPageSize(QPageSize(*paper));
    writer.setPageOrientation(o.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // Zero margins make the paint area the whole page.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    writer.setTitle(QStringLiteral("Kestrova"));
    const double paperHeight = writer.pageLayout().fullRect(QPageLayout::Point).height() * 20.0;
    QPainter painter;
    // If begin fails, nothing is drawn, but save is still called with painted false.
    bool painted = painter.begin(&writer);
    if (painted) {
        {
            QtDrawSurface surface(painter);
            // The page request comes from the first sheet's layout, aimed at the printer
            // composition.
            PageRequest request = pageRequestFromLayout(layouts[0], PageTarget::Printer, 0);
            printRun(surface, sheets, layouts, *pageTemplate, request, layouts[0].printMap,
                     paperHeight);
        }
        // The result of end() decides painted as well.
        painted = painter.end();
    }
    WriteResult written = pdf.save(o.output, painted);
    if (!written) {
        std::fprintf(stderr, "kestrova-cli: %s: %s\n", printableName(o.output).c_str(),
                     written.error.c_str());
        return kExitBadInput;
    }
    return 0;
}

}  // namespace kestrova::cli

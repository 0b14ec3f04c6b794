/*
 * Keeps the printer chosen for the program's run and turns it into configured QPrinter objects and
 * print jobs. The choice is settled lazily: current(), isPdf(), makePrinter(), pageLayout() and
 * startRun() each call settle() first, which picks the system default, else the first queue, else
 * the PDF entry. The PDF entry is always last in names(), and choose() relies on that to set
 * currentIsPdf_. Page layouts live in two per-printer tables: layouts accepted in the page-setup
 * dialog, which makePrinter() and startRun() apply, and cached defaults, which pageLayout() asks
 * the printer for only once.
 */
#include "app/common/printer_choice.h"

#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "app/common/file_dialog_service.h"
#include "app/common/print_job.h"
#include "qtrender/pdf_document.h"

namespace kestrova::app {

namespace {

// The printer page is measured in twips everywhere: one device unit each.
constexpr int kTwipsPerInch = 1440;

}  // namespace

PrinterChoice::PrinterChoice(Source source) : source_(source) {}

QString PrinterChoice::pdfPrinterName() { return QStringLiteral("PDF"); }

// The name changes only when a queue already uses "PDF": with {"PDF", "Office"} the entry is
// "PDFﾌｧｲﾙ", with {"Office"} it stays "PDF".
QString PrinterChoice::pdfEntryName(const QStringList& installed) {
    // A print queue may well be called "PDF" itself (cups-pdf): it keeps its name and
    // prints as any other, and the file entry says what it is.
    if (installed.contains(pdfPrinterName())) return QStringLiteral("PDFﾌｧｲﾙ");
    return pdfPrinterName();
}

QStringList PrinterChoice::installed() const {
    // PdfOnly yields no queues, so names() holds just the file entry and settle() falls through to
    // it.
    if (source_ == Source::PdfOnly) return {};
    return QPrinterInfo::availablePrinterNames();
}

QStringList PrinterChoice::names() const {
    QStringList list = installed();
    // Appended last: choose() treats list.back() as the PDF entry.
    list.append(pdfEntryName(list));
    return list;
}

void PrinterChoice::settle() const {
    // Runs once: a non-empty current_ means settle() or choose() has already set it.
    if (!current_.isEmpty()) return;
    const QStringList queues = installed();
    // PdfOnly never consults the system default; an empty fallback skips straight to the first
    // queue.
    const QString fallback =
        source_ == Source::Installed ? QPrinterInfo::defaultPrinterName() : QString();
    if (!fallback.isEmpty() && queues.contains(fallback))
        current_ = fallback;
    else if (!queues.isEmpty())
        current_ = queues.front();
    else
        current_ = pdfEntryName(queues);
    // Compared with the same entry name settle() may have picked, so with no queues this is true.
    currentIsPdf_ = current_ == pdfEntryName(queues);
}

QString PrinterChoice::current() const {
    settle();
    return current_;
}

bool PrinterChoice::isPdf() const {
    settle();
    return currentIsPdf_;
}

bool PrinterChoice::choose(const QString& name) {
    const QStringList list = names();
    if (!list.contains(name)) return false;
    current_ = name;
    // The back of names() is always the file entry, so this marks the PDF writer exactly when that
    // entry is chosen.
    currentIsPdf_ = name == list.back();
    return true;
}

std::unique_ptr<QPrinter> PrinterChoice::makePrinter() const {
    settle();
    std::unique_ptr<QPrinter> printer;
    if (currentIsPdf_) {
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        // A Japanese office prints on A4 unless told otherwise.
        printer->setPageSize(QPageSize(QPageSize::A4));
        printer->setPageOrientation(QPageLayout::Portrait);
        // A PDF has no unprintable border: the page is laid out as kestrova-cli lays it.
        printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    } else {
        printer = std::make_unique<CountingPrinter>(QPrinterInfo::printerInfo(current_));
    }
    // Applied after the PDF defaults, so a page setup accepted for this entry wins over A4
    // portrait with zero margins.
    applyChosenLayout(*printer);
    return printer;
}

void PrinterChoice::applyChosenLayout(QPrinter& printer) const {
    auto chosen = chosenLayouts_.constFind(current_);
    if (chosen != chosenLayouts_.constEnd()) printer.setPageLayout(*chosen);
}

QPageLayout PrinterChoice::pageLayout() const {
    settle();
    auto chosen = chosenLayouts_.constFind(current_);
    if (chosen != chosenLayouts_.constEnd()) return *chosen;
    // Asking a printer for its defaults may go through the print server: once is enough.
    auto known = defaultLayouts_.constFind(current_);
    if (known != defaultLayouts_.constEnd()) return *known;
    // No chosen layout exists at this point (checked above), so makePrinter() returns the device's
    // own default layout.
    QPageLayout layout = makePrinter()->pageLayout();
    defaultLayouts_.insert(current_, layout);
    return layout;
}

QSizeF PrinterChoice::pageSizeTwips() const {
    // Only the paint rectangle counts, not the paper: A4 with zero margins, 8.27 × 11.69 in, gives
    // about 11906 × 16838 twips.
    const QRectF paint = pageLayout().paintRect(QPageLayout::Inch);
    return paint.size() * kTwipsPerInch;
}

bool PrinterChoice::editPageSetup(QWidget* parent) {
    std::unique_ptr<QPrinter> printer = makePrinter();
    // The dialog edits this throwaway printer; only its resulting layout is kept, keyed by the
    // current name.
    QPageSetupDialog dialog(printer.get(), parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    chosenLayouts_.insert(current_, printer->pageLayout());
    return true;
}

std::unique_ptr<PrintJob> PrinterChoice::startRun(QWidget* parent, FileDialogService* dialogs,
                                                  const QString& documentName,
                                                  const QString& folder) const {
    settle();
    // A real queue needs no file name; at 1440 dpi each device unit of the job's painter is one
    // twip.
    if (!currentIsPdf_) {
        auto printer = std::make_unique<CountingPrinter>(QPrinterInfo::printerInfo(current_));
        applyChosenLayout(*printer);
        printer->setResolution(kTwipsPerInch);
        printer->setDocName(documentName);
        return std::make_unique<PrintJob>(std::move(printer));
    }
    std::unique_ptr<QPrinter> printer = makePrinter();
    // Without a dialog service no file can be named, so no job starts.
    if (!dialogs) return nullptr;
    FileDialogRequest request;
    request.title = QStringLiteral("PDFﾌｧｲﾙへ印刷");
    request.filter = QStringLiteral("PDFﾌｧｲﾙ(*.pdf)|*.pdf|");
    request.folder = folder;
    request.fileName = documentName + QStringLiteral(".pdf");
    QString path = dialogs->saveFile(parent, request);
    if (path.isEmpty()) return nullptr;
    // Only a bare name gets the suffix: "plan" becomes "plan.pdf", while "plan.txt" stays as it
    // is.
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".pdf");
    // The page as the PDF printer lays it out, drawn into memory.
    auto pdf = std::make_unique<PdfDocument>();
    // The writer copies the PDF printer's layout, so a page setup chosen for the file entry
    // applies to the file too.
    pdf->writer().setPageLayout(printer->pageLayout());
    pdf->writer().setResolution(kTwipsPerInch);
    pdf->writer().setTitle(documentName);
    return std::make_unique<PrintJob>(std::move(pdf), path);
}

}  // namespace kestrova::app

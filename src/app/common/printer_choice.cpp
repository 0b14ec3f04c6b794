#include "common/printer_choice.h"

#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "common/file_dialog_service.h"
#include "common/print_job.h"
#include "qtrender/pdf_document.h"

namespace kestrova::app {

namespace {

// The printer page is measured in twips everywhere: one device unit each.
constexpr int kTwipsPerInch = 1440;

}  // namespace

PrinterChoice::PrinterChoice(Source source) : source_(source) {}

QString PrinterChoice::pdfPrinterName() { return QStringLiteral("PDF"); }

bool PrinterChoice::pdfStandIn() const {
    return source_ == Source::PdfOnly || QPrinterInfo::availablePrinterNames().isEmpty();
}

QStringList PrinterChoice::names() const {
    if (pdfStandIn()) return {pdfPrinterName()};
    return QPrinterInfo::availablePrinterNames();
}

void PrinterChoice::settle() const {
    if (!current_.isEmpty()) return;
    const QStringList list = names();
    QString name = list.front();
    if (source_ == Source::Installed) {
        const QString fallback = QPrinterInfo::defaultPrinterName();
        if (!fallback.isEmpty() && list.contains(fallback)) name = fallback;
    }
    current_ = name;
    // An installed printer may well be called "PDF" (cups-pdf): it prints as any other.
    currentIsPdf_ = pdfStandIn();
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
    currentIsPdf_ = pdfStandIn();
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
        printer = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(current_),
                                             QPrinter::HighResolution);
    }
    auto chosen = chosenLayouts_.constFind(current_);
    if (chosen != chosenLayouts_.constEnd()) printer->setPageLayout(*chosen);
    return printer;
}

QPageLayout PrinterChoice::pageLayout() const {
    settle();
    auto chosen = chosenLayouts_.constFind(current_);
    if (chosen != chosenLayouts_.constEnd()) return *chosen;
    // Asking a printer for its defaults may go through the print server: once is enough.
    auto known = defaultLayouts_.constFind(current_);
    if (known != defaultLayouts_.constEnd()) return *known;
    QPageLayout layout = makePrinter()->pageLayout();
    defaultLayouts_.insert(current_, layout);
    return layout;
}

QSizeF PrinterChoice::pageSizeTwips() const {
    const QRectF paint = pageLayout().paintRect(QPageLayout::Inch);
    return paint.size() * kTwipsPerInch;
}

bool PrinterChoice::editPageSetup(QWidget* parent) {
    std::unique_ptr<QPrinter> printer = makePrinter();
    QPageSetupDialog dialog(printer.get(), parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    chosenLayouts_.insert(current_, printer->pageLayout());
    return true;
}

std::unique_ptr<PrintJob> PrinterChoice::startRun(QWidget* parent, FileDialogService* dialogs,
                                                  const QString& documentName,
                                                  const QString& folder) const {
    std::unique_ptr<QPrinter> printer = makePrinter();
    if (!currentIsPdf_) {
        printer->setResolution(kTwipsPerInch);
        printer->setDocName(documentName);
        return std::make_unique<PrintJob>(std::move(printer));
    }
    if (!dialogs) return nullptr;
    FileDialogRequest request;
    request.title = QStringLiteral("PDFﾌｧｲﾙへ印刷");
    request.filter = QStringLiteral("PDFﾌｧｲﾙ(*.pdf)|*.pdf|");
    request.folder = folder;
    request.fileName = documentName + QStringLiteral(".pdf");
    QString path = dialogs->saveFile(parent, request);
    if (path.isEmpty()) return nullptr;
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".pdf");
    // The page as the PDF printer lays it out, drawn into memory.
    auto pdf = std::make_unique<PdfDocument>();
    pdf->writer().setPageLayout(printer->pageLayout());
    pdf->writer().setResolution(kTwipsPerInch);
    pdf->writer().setTitle(documentName);
    return std::make_unique<PrintJob>(std::move(pdf), path);
}

}  // namespace kestrova::app

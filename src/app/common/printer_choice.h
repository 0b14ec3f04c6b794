#pragma once

#include <QHash>
#include <QPageLayout>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <memory>

class QPrinter;
class QWidget;

namespace kestrova::app {

class FileDialogService;
class PrintJob;

// The printer the program prints on. Choosing a printer made it the system's default
// printer on Windows; here the choice lasts for the run of the program, and the next
// print run goes to it. With no printer installed the one entry is "PDF", which writes
// a PDF file named when a run starts.
class PrinterChoice {
public:
    enum class Source {
        Installed,  // the installed printers and "PDF"
        PdfOnly,    // "PDF" alone, so that tests never reach a real printer
    };
    explicit PrinterChoice(Source source = Source::Installed);

    static QString pdfPrinterName();  // "PDF"
    // The file entry among the installed printers `installed`: "PDF", or "PDFﾌｧｲﾙ" when
    // a printer already has that name.
    static QString pdfEntryName(const QStringList& installed);

    // Device names for the printer lists.
    QStringList names() const;
    // The printer chosen: at first the system's default printer (or the first one).
    QString current() const;
    // The current printer is the PDF writer.
    bool isPdf() const;
    // Makes `name` the printer of the next run; false, the choice unchanged, when no
    // printer has that name.
    bool choose(const QString& name);

    // Paper, orientation and margins the current printer prints with.
    QPageLayout pageLayout() const;
    // The printer page: the printable area in twips.
    QSizeF pageSizeTwips() const;

    // The page-setup dialog of the current printer, modal to `parent`; what it sets is
    // kept for later runs. True when the user accepted.
    bool editPageSetup(QWidget* parent);

    // One print run on the current printer, at 1440 dots per inch so that a device unit
    // is one twip. The PDF printer first asks for the file through `dialogs` (".pdf" is
    // added when the name has no suffix); null when the user cancels or there is no way
    // to ask. One run writes one PDF file: draw all of a run's documents on one painter,
    // separated by new pages, then finish the job.
    std::unique_ptr<PrintJob> startRun(QWidget* parent, FileDialogService* dialogs,
                                       const QString& documentName,
                                       const QString& folder = {}) const;

private:
    QStringList installed() const;
    void settle() const;
    std::unique_ptr<QPrinter> makePrinter() const;
    void applyChosenLayout(QPrinter& printer) const;

    Source source_;
    mutable QString current_;  // empty until first asked
    mutable bool currentIsPdf_ = false;
    QHash<QString, QPageLayout> chosenLayouts_;           // from the page-setup dialog
    mutable QHash<QString, QPageLayout> defaultLayouts_;  // asked once per printer
};

}  // namespace kestrova::app

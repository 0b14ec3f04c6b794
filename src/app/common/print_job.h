#pragma once

#include <QPagedPaintDevice>
#include <QPrinter>
#include <QString>
#include <memory>
#include <optional>

#include "core/files/atomic_file.h"

class QPrinterInfo;
class QWidget;

namespace kestrova {
class PdfDocument;
}

namespace kestrova::app {

class MessageService;

// A print queue's printer that counts the pages a run gives it, so that the user can be
// told what went where.
class CountingPrinter : public QPrinter {
public:
    explicit CountingPrinter(const QPrinterInfo& queue);
    bool newPage() override;
    int pageBreaks() const { return pageBreaks_; }

private:
    int pageBreaks_ = 0;
};

// One print run: its pages go to a printer, or into a PDF that is written only when the
// run has ended well, so that a failed run leaves the old PDF as it was.
class PrintJob {
public:
    explicit PrintJob(std::unique_ptr<CountingPrinter> printer);
    PrintJob(std::unique_ptr<PdfDocument> pdf, QString pdfPath);
    ~PrintJob();
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    // Paint here, at 1440 dots per inch (a device unit is one twip); newPage() between
    // a run's documents.
    QPagedPaintDevice& device();

    bool isPdf() const { return pdf_ != nullptr; }
    const QString& pdfPath() const { return pdfPath_; }

    // Ends the run once the painter has ended; `painted` is what QPainter::end()
    // returned. The PDF is written; a printer's failed job is reported.
    WriteResult finish(bool painted);

    // Tells the user how the finished run went, with `caption`: why it failed, or which
    // printer took how many pages (and the print server's job number when it could be
    // learnt). A PDF written where the user just named it needs no word.
    void tell(QWidget* parent, MessageService& messages, const QString& caption,
              const WriteResult& result) const;

private:
    QString failureText(const WriteResult& result) const;
    QString printedText() const;

    std::unique_ptr<CountingPrinter> printer_;
    std::unique_ptr<PdfDocument> pdf_;
    QString pdfPath_;
    int pages_ = 0;
    std::optional<int> newestJobBefore_;
    std::optional<int> jobNumber_;
};

// The highest job number the print server lists for `queue` and this user, 0 when it
// lists none; nothing when it cannot be asked.
std::optional<int> newestPrintJob(const QString& queue);

}  // namespace kestrova::app

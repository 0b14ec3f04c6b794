#pragma once

#include <QPagedPaintDevice>
#include <QString>
#include <memory>

#include "files/atomic_file.h"

class QPrinter;

namespace kestrova {
class PdfDocument;
}

namespace kestrova::app {

// One print run: its pages go to a printer, or into a PDF that is written only when the
// run has ended well, so that a failed run leaves the old PDF as it was.
class PrintJob {
public:
    explicit PrintJob(std::unique_ptr<QPrinter> printer);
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

    // What to tell the user when the run failed, with the reason.
    QString failureText(const WriteResult& result) const;

private:
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<PdfDocument> pdf_;
    QString pdfPath_;
};

}  // namespace kestrova::app

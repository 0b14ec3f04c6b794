#include "common/print_job.h"

#include <QPrinter>

#include "qtrender/pdf_document.h"

namespace kestrova::app {

PrintJob::PrintJob(std::unique_ptr<QPrinter> printer) : printer_(std::move(printer)) {}

PrintJob::PrintJob(std::unique_ptr<PdfDocument> pdf, QString pdfPath)
    : pdf_(std::move(pdf)), pdfPath_(std::move(pdfPath)) {}

PrintJob::~PrintJob() = default;

QPagedPaintDevice& PrintJob::device() {
    if (pdf_) return pdf_->writer();
    return *printer_;
}

WriteResult PrintJob::finish(bool painted) {
    if (pdf_) return pdf_->save(pdfPath_.toStdString(), painted);
    if (!painted || printer_->printerState() == QPrinter::Error)
        return {"the printer did not take the job"};
    return {};
}

QString PrintJob::failureText(const WriteResult& result) const {
    const QString reason = QString::fromStdString(result.error);
    if (pdf_) return QStringLiteral("%1 に保存できませんでした。\n%2").arg(pdfPath_, reason);
    return QStringLiteral("印刷できませんでした。\n%1").arg(reason);
}

}  // namespace kestrova::app

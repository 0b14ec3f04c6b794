#include "app/common/print_job.h"

#include <pwd.h>
#include <unistd.h>

#include <QPrinterInfo>
#include <QProcess>
#include <QStringList>

#include "app/common/message_service.h"
#include "qtrender/pdf_document.h"

namespace kestrova::app {

namespace {

// lpstat answers from the local print server at once; a server that does not answer
// in this time leaves the job number out rather than holding up the window.
constexpr int kLpstatWaitMs = 5000;

// The name the print server files this user's jobs under.
QString userName() {
    if (const passwd* entry = ::getpwuid(::getuid())) return QString::fromLocal8Bit(entry->pw_name);
    return qEnvironmentVariable("USER");
}

}  // namespace

CountingPrinter::CountingPrinter(const QPrinterInfo& queue)
    : QPrinter(queue, QPrinter::HighResolution) {}

bool CountingPrinter::newPage() {
    ++pageBreaks_;
    return QPrinter::newPage();
}

std::optional<int> newestPrintJob(const QString& queue) {
    // Qt hands the job to the server without its number; lpstat lists the queue's jobs,
    // done ones included, as "QUEUE-NUMBER USER SIZE DATE".
    QProcess lpstat;
    lpstat.start(QStringLiteral("lpstat"),
                 {QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o"), queue});
    if (!lpstat.waitForFinished(kLpstatWaitMs)) {
        lpstat.kill();
        lpstat.waitForFinished();
        return std::nullopt;
    }
    if (lpstat.exitStatus() != QProcess::NormalExit || lpstat.exitCode() != 0) return std::nullopt;
    const QString prefix = queue + QLatin1Char('-');
    const QString user = userName();
    int newest = 0;
    const QStringList lines =
        QString::fromLocal8Bit(lpstat.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() < 2 || !fields[0].startsWith(prefix)) continue;
        if (!user.isEmpty() && fields[1] != user) continue;
        bool ok = false;
        const int number = fields[0].mid(prefix.size()).toInt(&ok);
        if (ok && number > newest) newest = number;
    }
    return newest;
}

PrintJob::PrintJob(std::unique_ptr<CountingPrinter> printer) : printer_(std::move(printer)) {
    // The run's job is the one that is newer than every job listed now.
    newestJobBefore_ = newestPrintJob(printer_->printerName());
}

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
    pages_ = printer_->pageBreaks() + 1;
    if (newestJobBefore_) {
        const std::optional<int> newest = newestPrintJob(printer_->printerName());
        if (newest && *newest > *newestJobBefore_) jobNumber_ = *newest;
    }
    return {};
}

void PrintJob::tell(QWidget* parent, MessageService& messages, const QString& caption,
                    const WriteResult& result) const {
    if (!result)
        messages.tell(parent, failureText(result), caption, MessageIcon::Critical);
    else if (!pdf_)
        messages.tell(parent, printedText(), caption, MessageIcon::Information);
}

QString PrintJob::failureText(const WriteResult& result) const {
    const QString reason = QString::fromStdString(result.error);
    if (pdf_) return QStringLiteral("%1 に保存できませんでした。\n%2").arg(pdfPath_, reason);
    return QStringLiteral("印刷できませんでした。\n%1").arg(reason);
}

QString PrintJob::printedText() const {
    const QString printer = printer_ ? printer_->printerName() : QString();
    QString text =
        QStringLiteral("プリンタ %1 に %2 ページを送りました。").arg(printer).arg(pages_);
    if (jobNumber_) text += QStringLiteral("\nジョブ番号: %1-%2").arg(printer).arg(*jobNumber_);
    return text;
}

}  // namespace kestrova::app

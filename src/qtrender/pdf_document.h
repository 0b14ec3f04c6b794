#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QPdfWriter>
#include <string>

#include "core/files/atomic_file.h"

namespace kestrova {

// A PDF made in memory and written as one file through the atomic writer, so that a full
// disk or a failed run leaves the old PDF as it was and no half file beside it.
class PdfDocument {
public:
    PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    // Paint on this, with the page layout and resolution the run needs.
    QPdfWriter& writer() { return writer_; }

    // Writes the document once the painter has ended; `painted` is what QPainter::end()
    // returned, since the engine reports a failed document only there.
    WriteResult save(const std::string& path, bool painted) const;

private:
    QByteArray bytes_;
    QBuffer buffer_;
    QPdfWriter writer_;
};

}  // namespace kestrova

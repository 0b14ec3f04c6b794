#include "qtrender/pdf_document.h"

#include <string_view>

namespace kestrova {

PdfDocument::PdfDocument() : buffer_(&bytes_), writer_(&buffer_) {
    buffer_.open(QIODevice::WriteOnly);
}

WriteResult PdfDocument::save(const std::string& path, bool painted) const {
    // A document the engine gave up on has no trailer; never put it in the old one's place.
    if (!painted || !bytes_.trimmed().endsWith("%%EOF")) return {"the PDF could not be made"};
    return writeFileAtomically(
        path, std::string_view(bytes_.constData(), static_cast<std::size_t>(bytes_.size())));
}

}  // namespace kestrova

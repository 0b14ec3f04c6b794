#pragma once

#include <string>

#include "core/files/atomic_file.h"
#include "core/files/read_result.h"
#include "core/template/template.h"

namespace kestrova {

// Reads a ".syk" file: 500 item records, or 100 in older files (a first line other
// than 500). The template comes back with `path` set; on any error there is no
// template at all, so the caller carries on with Template{} (500 default items, no
// path). Fields read back exactly as the file spells them.
ReadResult<Template> loadTemplate(const std::string& path);

// Writes the count 500 and the 500 records, CP932 with CR LF, through a temporary
// file, so that a failed save leaves the old file as it was. Fails, with the reason,
// when the file could not be written completely (or a field holds a character the code
// page lacks, or a line break). The template itself is not changed.
WriteResult saveTemplate(const Template& tmpl, const std::string& path);

// The default template (500 default items, text lines to be written without quotes),
// as writeDefaultTemplate writes it and loadTemplate reads it back, but without a path.
Template defaultTemplate();

// Writes the default template (500 default items, text lines without quotes) to
// `path`, as the print window does when the template folder has none.
WriteResult writeDefaultTemplate(const std::string& path);

}  // namespace kestrova

#pragma once

#include <functional>
#include <string>

#include "core/export/workbook_plan.h"
#include "core/files/atomic_file.h"

namespace kestrova {

// Told each progress value of the plan (0-100) as the cells go in.
using WorkbookProgress = std::function<void(double)>;

// Writes the plan as an .xlsx workbook, atomically: the workbook only exists once the
// library has closed it completely, so a failed write leaves no half file and the old
// file as it was. The error text is the library's or the system's reason.
WriteResult writeWorkbook(const std::string& path, const WorkbookPlan& plan,
                          const WorkbookProgress& progress = {});

}  // namespace kestrova

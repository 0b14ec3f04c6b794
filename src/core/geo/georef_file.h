#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/files/atomic_file.h"
#include "core/files/read_result.h"
#include "core/geo/georeference.h"
#include "core/survey/workspace.h"

namespace kestrova {

// The georeferences of a survey (sheet 1 only) or a sheet set, index 0 = sheet 1. The
// survey and sheet-set files stay as they are; these live in a sidecar beside them.
using SheetGeoreferences = std::array<std::optional<Georeference>, kSheetCount>;

// "plot.kes" -> "plot.kes.georef".
std::string georefSidecarPath(const std::string& surveyPath);

// The sidecar's UTF-8 text: a first line naming the format, then one line per
// georeferenced sheet in sheet order.
std::string formatGeorefSidecar(const SheetGeoreferences& sheets);

// The text back, or where it is broken (BadValue with line and field, TooFewFields for a
// record that lacks a key, BadEncoding for a missing or unknown first line).
ReadResult<SheetGeoreferences> parseGeorefSidecar(std::string_view text);

// Written atomically; with no sheet georeferenced the sidecar is removed instead, so a
// survey whose georeference was cleared leaves none behind.
WriteResult writeGeorefSidecar(const std::string& surveyPath, const SheetGeoreferences& sheets);

// Read with the program's size and type checks. No sidecar is no georeference (a value
// with every sheet empty), not an error; a broken one is an error the caller reports and
// then ignores.
ReadResult<SheetGeoreferences> readGeorefSidecar(const std::string& surveyPath);

}  // namespace kestrova

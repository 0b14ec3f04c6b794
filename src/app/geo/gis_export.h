#pragma once

class QWidget;

namespace kestrova {
struct SurveySheet;
}

namespace kestrova::app {

struct AppContext;

// ファイル → GIS形式で出力…: the shown sheet (number 1..10) written to a GIS file the user
// names, with the layers and attributes kestrova-cli export-gis writes. A sheet without
// a georeference, a placement that fails and every error of the writer are told with
// their reason; a failed export leaves no file of it.
void exportSheetToGis(AppContext& context, QWidget* owner, const SurveySheet& sheet,
                      int sheetNumber);

// The save dialog's formats, GeoPackage first: the one it offers.
extern const char kGisFilter[];
extern const char kGisCaption[];

}  // namespace kestrova::app

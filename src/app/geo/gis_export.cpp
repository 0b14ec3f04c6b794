/*
 * Exports one sheet to a GIS file in a fixed chain. It checks that the sheet has a georeference,
 * computes its traverse, places the stations with placeStations and builds the layers. It then
 * asks the user for a path, confirms any overwrite, writes with writeGisFile and reports the
 * outcome. Every step that fails tells the user through the message service and returns, so
 * nothing later runs, and the writer is reached only after the path is chosen.
 */
#include "app/geo/gis_export.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include "app/common/app_context.h"
#include "core/export/gis_layers.h"
#include "core/export/gis_writer.h"
#include "core/geo/georeference.h"
#include "core/survey/program_settings.h"
#include "core/survey/traverse.h"

namespace kestrova::app {

// Caption and pattern pairs are separated by '|', with a trailing '|'; GeoPackage comes first.
const char kGisFilter[] =
    "GeoPackage(*.gpkg)|*.gpkg|Shapefile(*.shp)|*.shp|GeoJSON(*.geojson)|*.geojson|"
    "KML(*.kml)|*.kml|DXF(*.dxf)|*.dxf|";
const char kGisCaption[] = "GIS形式で出力";

namespace {

// ProjectionFailed, None and any value outside the listed cases fall through to the conversion
// text after the switch.
QString placementReason(PlacementError error, int station) {
    switch (error) {
        case PlacementError::BadZone:
            return QStringLiteral("座標系が 1～19 系のどれでもありません。");
        case PlacementError::OutsideJapan:
            return QStringLiteral("基準点の位置が日本の平面直角座標系の範囲外です。");
        case PlacementError::BadStation:
            return QStringLiteral("基準点の測点 %1 がこの測量図にありません。").arg(station);
        case PlacementError::ProjectionFailed:
        case PlacementError::None:
            break;
    }
    return QStringLiteral("座標の変換ができません。座標変換のデータを確かめてください。");
}

}  // namespace

void exportSheetToGis(AppContext& context, QWidget* owner, const SurveySheet& sheet,
                      int sheetNumber) {
    MessageService& messages = *context.messages;
    const QString caption = QString::fromUtf8(kGisCaption);
    auto refuse = [&](const QString& text) {
        messages.tell(owner, text, caption, MessageIcon::Exclamation);
    };
    if (!sheet.georef) {
        refuse(
            QStringLiteral("この測量図には位置情報が設定されていません。\n"
                           "ツール → 位置情報の設定 で基準点の位置を設定してください。"));
        return;
    }
    // The same three-point message is given when either the traverse or the layers cannot be
    // built.
    const auto traverse = computeTraverse(sheet);
    if (!traverse) {
        refuse(QStringLiteral("境界の多角形には 3 点以上の測点が必要です。"));
        return;
    }
    auto placement = placeStations(sheet, *traverse, *sheet.georef);
    if (!placement) {
        refuse(QStringLiteral("位置情報で測点を配置できません。\n") +
               placementReason(placement.error, sheet.georef->station));
        return;
    }
    const std::string file = sheet.fileName;
    GisLayersResult layers =
        buildGisLayers({GisSheet{sheetNumber, file, &sheet, &*traverse, &*placement.value}});
    if (!layers) {
        refuse(QStringLiteral("境界の多角形には 3 点以上の測点が必要です。"));
        return;
    }

    FileDialogRequest request;
    request.title = caption;
    request.filter = QString::fromUtf8(kGisFilter);
    const QString sheetFile = QString::fromStdString(file);
    // An unsaved sheet has an empty file name, so its folder comes from the program settings and
    // its name is SheetN, e.g. Sheet3.gpkg for sheet 3. A saved sheet offers its own folder and
    // its completeBaseName, which drops only the last suffix, so a.b.c gives a.b.gpkg.
    request.folder = sheetFile.isEmpty()
                         ? QString::fromStdString(readProgramSettings(sheet.sys).surveyFolder)
                         : QFileInfo(sheetFile).absolutePath();
    request.fileName = (sheetFile.isEmpty() ? QStringLiteral("Sheet%1").arg(sheetNumber)
                                            : QFileInfo(sheetFile).completeBaseName()) +
                       QStringLiteral(".gpkg");
    QString path = context.fileDialogs->saveFile(owner, request);
    if (path.isEmpty()) return;
    // A name typed without an extension takes the offered format's.
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".gpkg");

    const std::string target = path.toStdString();
    // Only a path in a recognised format gets the check. gisFilesFor lists the files for this
    // target and these layers, and the first one that exists is enough to ask.
    if (gisFormatForPath(target)) {
        bool taken = false;
        for (const std::string& made : gisFilesFor(target, *layers.value))
            taken = taken || QFileInfo::exists(QString::fromStdString(made));
        if (taken &&
            messages.ask(owner,
                         QStringLiteral("すでに同じファイルが存在します。\n上書き保存しますか？"),
                         QStringLiteral("ファイルの上書き確認")) != MessageAnswer::Yes)
            return;
    }
    // A failed write carries its text in written.error, shown under the native form of the path.
    const WriteResult written = writeGisFile(target, *layers.value);
    if (!written) {
        messages.tell(
            owner,
            QStringLiteral("%1 に保存できませんでした。\n%2")
                .arg(QDir::toNativeSeparators(path), QString::fromStdString(written.error)),
            caption, MessageIcon::Exclamation);
        return;
    }
    messages.tell(owner,
                  QStringLiteral("GIS形式で保存しました。\n%1").arg(QDir::toNativeSeparators(path)),
                  caption, MessageIcon::Information);
}

}  // namespace kestrova::app

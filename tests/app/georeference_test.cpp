// 位置情報の設定, the map's status line and GIS形式で出力… as a user meets them.
#include "core/geo/georeference.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>
#include <cmath>
#include <functional>

#include "app/geo/georeference_dialog.h"
#include "app/geo/gis_export.h"
#include "app/mapview/map_panel.h"
#include "core/geo/map_point.h"
#include "qtrender/font_mapping.h"
#include "support/main_window_fixture.h"

using namespace kestrova;
using namespace kestrova::app;
using Fixture = kestrova::app::testing::MainWindowFixture;

namespace {

const QString kSquare = QStringLiteral(KESTROVA_TEST_DATA "/survey/square.kes");

template <typename T>
T* control(QWidget* dialog, const char* name) {
    T* w = dialog->findChild<T*>(QString::fromLatin1(name));
    if (!w) qFatal("no control %s", name);
    return w;
}

QLineEdit* box(QWidget* d, const char* name) { return control<QLineEdit>(d, name); }
QLabel* label(QWidget* d, const char* name) { return control<QLabel>(d, name); }
void click(QWidget* d, const char* name) {
    QTest::mouseClick(control<QAbstractButton>(d, name), Qt::LeftButton);
}

// The 35.68 N 139.70 E of the square, zone IX, 7.05° west, typed as a user does.
void typeSquarePlace(GeoreferenceDialog* d) {
    box(d, "latitude")->setText(QStringLiteral("35.68"));
    box(d, "longitude")->setText(QStringLiteral("139.70"));
    auto* zone = control<QComboBox>(d, "zone");
    zone->setCurrentIndex(zone->findData(9));
    box(d, "declination")->setText(QStringLiteral("-7.05"));
}

Georeference squarePlace() {
    Georeference g;
    g.latLon = {35.68, 139.70};
    g.zone = 9;
    g.north = NorthReference::Magnetic;
    g.declination = -7.05;
    return g;
}

// Opens 位置情報の設定 through its menu item and hands it to `drive` once it is up;
// whatever `drive` leaves open is cancelled.
void withDialog(Fixture& f, const std::function<void(GeoreferenceDialog*)>& drive) {
    bool reached = false;
    QTimer::singleShot(0, f.window.get(), [&] {
        auto* dialog = qobject_cast<GeoreferenceDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        reached = true;
        dialog->activateWindow();
        drive(dialog);
        if (dialog->isVisible()) dialog->reject();
    });
    f.window->action(Command::Georeference)->trigger();
    QVERIFY(reached);
}

}  // namespace

class GeoreferenceTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { installFontSubstitutions(); }

    // The reference station's latitude/longitude and X/Y follow the fields, either way
    // the position is typed, and the suggested declination comes only when asked for.
    void theReferenceStationIsShownLive() {
        GeoreferenceDialog d(std::nullopt, 4);
        d.show();
        QCOMPARE(label(&d, "referenceLatLon")->text(), QStringLiteral("－"));
        QVERIFY(!control<QPushButton>(&d, "suggestDeclination")->isEnabled());
        QVERIFY(control<QRadioButton>(&d, "northMagnetic")->isChecked());
        QCOMPARE(control<QComboBox>(&d, "zone")->currentData().toInt(), 9);
        QVERIFY(control<QComboBox>(&d, "zone")
                    ->currentText()
                    .startsWith(QString::fromStdString(planeZoneLabel(*planeZone(9)))));
        QCOMPARE(control<QComboBox>(&d, "zone")->count(), kPlaneZoneCount);

        box(&d, "latitude")->setText(QStringLiteral("35°40′48″"));
        box(&d, "longitude")->setText(QStringLiteral("139.70"));
        const GridXY ix = *PlaneProjection(9).toPlane({35.68, 139.70});
        QCOMPARE(label(&d, "referenceLatLon")->text(),
                 QStringLiteral("北緯 35.6800000°  東経 139.7000000°"));
        QCOMPARE(label(&d, "referenceXY")->text(),
                 QStringLiteral("IX系  X %1 m  Y %2 m").arg(ix.x, 0, 'f', 3).arg(ix.y, 0, 'f', 3));
        // Another output zone: the same place in its grid.
        auto* zone = control<QComboBox>(&d, "zone");
        zone->setCurrentIndex(zone->findData(8));
        const GridXY viii = *PlaneProjection(8).toPlane({35.68, 139.70});
        QCOMPARE(
            label(&d, "referenceXY")->text(),
            QStringLiteral("VIII系  X %1 m  Y %2 m").arg(viii.x, 0, 'f', 3).arg(viii.y, 0, 'f', 3));

        // The published worked example: 7°03.1′ west, filled in only on the button.
        QCOMPARE(label(&d, "suggestion")->text(), QStringLiteral("西偏 7°03.1′"));
        QVERIFY(control<QPushButton>(&d, "suggestDeclination")->text().contains("2010.0"));
        QVERIFY(box(&d, "declination")->text().isEmpty());
        click(&d, "suggestDeclination");
        QCOMPARE(box(&d, "declination")->text(), QStringLiteral("西偏 7°03.1′"));
        QVERIFY(label(&d, "declinationError")->isHidden());

        // A plane position of zone IX read back as latitude/longitude.
        QVERIFY(!box(&d, "planeX")->isEnabled());
        control<QRadioButton>(&d, "byPlane")->setChecked(true);
        QVERIFY(box(&d, "planeX")->isEnabled() && !box(&d, "latitude")->isEnabled());
        auto* planeZone = control<QComboBox>(&d, "planeZone");
        planeZone->setCurrentIndex(planeZone->findData(9));
        box(&d, "planeX")->setText(QString::number(ix.x, 'f', 4));
        box(&d, "planeY")->setText(QString::number(ix.y, 'f', 4));
        QCOMPARE(label(&d, "referenceLatLon")->text(),
                 QStringLiteral("北緯 35.6800000°  東経 139.7000000°"));
        box(&d, "planeX")->setText(QStringLiteral("北"));
        QCOMPARE(label(&d, "referenceLatLon")->text(), QStringLiteral("－"));
        QVERIFY(label(&d, "planeError")->isVisible());
    }

    // A field that does not read says why beside it, and OK leaves the dialog open.
    void badInputIsRefusedWithItsReason() {
        struct Case {
            const char* field;
            const char* typed;
            const char* reasonLabel;
            std::string reason;
        };
        const Case cases[] = {
            {"latitude", "", "latitudeError", angleTextErrorMessage(AngleTextError::Empty)},
            {"latitude", "35°70′", "latitudeError",
             angleTextErrorMessage(AngleTextError::MinutesTooLarge)},
            {"latitude", "北35", "latitudeError",
             angleTextErrorMessage(AngleTextError::NotANumber)},
            {"latitude", "95", "latitudeError", angleTextErrorMessage(AngleTextError::OutOfRange)},
            {"longitude", "139°42′75″", "longitudeError",
             angleTextErrorMessage(AngleTextError::SecondsTooLarge)},
            {"declination", "", "declinationError", "偏角が入力されていません。"},
            {"declination", "西 -7", "declinationError",
             "偏角は -7.05 または 西偏 7°03′ の形で入力してください。"},
            // Reads, but lies in no zone.
            {"latitude", "10.0", "referenceError",
             "基準点の位置が日本の平面直角座標系の範囲外です。"},
        };
        for (const Case& c : cases) {
            GeoreferenceDialog d(std::nullopt, 4);
            d.show();
            typeSquarePlace(&d);
            box(&d, c.field)->setText(QString::fromUtf8(c.typed));
            click(&d, "ok");
            QVERIFY2(d.isVisible(), c.typed);
            QCOMPARE(d.result(), 0);
            QVERIFY2(label(&d, c.reasonLabel)->isVisible(), c.typed);
            QCOMPARE(label(&d, c.reasonLabel)->text(), QString::fromStdString(c.reason));
            // Mended, it goes.
            typeSquarePlace(&d);
            QVERIFY(label(&d, c.reasonLabel)->isHidden());
            click(&d, "ok");
            QCOMPARE(d.result(), static_cast<int>(QDialog::Accepted));
        }
        // Away from magnetic north the declination does not count.
        GeoreferenceDialog d(std::nullopt, 4);
        d.show();
        typeSquarePlace(&d);
        box(&d, "declination")->setText(QStringLiteral("x"));
        control<QRadioButton>(&d, "northGrid")->setChecked(true);
        click(&d, "ok");
        QCOMPARE(d.result(), static_cast<int>(QDialog::Accepted));
        QCOMPARE(d.georeference()->north, NorthReference::Grid);
    }

    // OK sets what was typed as the sheet's georeference; the dialog opens
    // again on it; clearing takes it away; cancel leaves it be.
    void okClearAndCancelOnTheSheet() {
        Fixture f;
        f.window->files()->readCommandLineFile(kSquare);
        QVERIFY(!f.ws().working.georef);
        withDialog(f, [&](GeoreferenceDialog* d) {
            QCOMPARE(control<QSpinBox>(d, "station")->maximum(), f.ws().working.rowCount);
            control<QSpinBox>(d, "station")->setValue(2);
            box(d, "latitude")->setText(QStringLiteral("35°40′48″"));
            box(d, "longitude")->setText(QStringLiteral("139.7"));
            auto* zone = control<QComboBox>(d, "zone");
            zone->setCurrentIndex(zone->findData(9));
            box(d, "declination")->setText(QStringLiteral("西偏 7°03′"));
            click(d, "ok");
            QVERIFY(!d->isVisible());
        });
        Georeference typed = squarePlace();
        typed.station = 2;
        typed.declination = -(7.0 + 3.0 / 60.0);
        QVERIFY(f.ws().working.georef);
        QCOMPARE(f.ws().working.georef->station, 2);
        QCOMPARE(f.ws().working.georef->latLon, typed.latLon);
        QVERIFY(std::fabs(f.ws().working.georef->declination - typed.declination) < 1e-12);
        f.ws().working.georef->declination = typed.declination;
        QVERIFY(*f.ws().working.georef == typed);

        // Opened again: the fields hold it, and OK as it stands changes nothing.
        withDialog(f, [&](GeoreferenceDialog* d) {
            QCOMPARE(control<QSpinBox>(d, "station")->value(), 2);
            QCOMPARE(box(d, "latitude")->text(), QStringLiteral("35.68"));
            QCOMPARE(box(d, "longitude")->text(), QStringLiteral("139.7"));
            click(d, "ok");
        });
        QVERIFY(*f.ws().working.georef == typed);

        // Cancel, whatever was typed.
        withDialog(f, [&](GeoreferenceDialog* d) {
            box(d, "latitude")->setText(QStringLiteral("36"));
            click(d, "cancel");
            QVERIFY(!d->isVisible());
        });
        QVERIFY(*f.ws().working.georef == typed);

        withDialog(f, [&](GeoreferenceDialog* d) { click(d, "clear"); });
        QVERIFY(!f.ws().working.georef);
    }

    // With a georeference the status line tells where the point under the mouse lies;
    // without one there is none.
    void theStatusLineFollowsTheMouse() {
        Fixture f;
        f.window->files()->readCommandLineFile(kSquare);
        MapPanel* panel = f.window->mapPanel();
        MapCanvas* canvas = panel->canvas();
        QLabel* status = panel->statusLine();
        const MapLayout layout =
            layoutMap(MapView::Measured, f.ws().result, f.ws().working.rowCount,
                      f.ws().working.view.zoom, MapCalibration{}, panel->frameSize());
        const QPoint second = canvas->toPixels({layout.points[1].x, layout.points[1].y}).toPoint();
        QTest::mouseMove(canvas, second);
        QVERIFY(status->isHidden());

        withDialog(f, [&](GeoreferenceDialog* d) {
            typeSquarePlace(d);
            click(d, "ok");
        });
        QVERIFY(f.ws().working.georef);
        QTest::mouseMove(canvas, second + QPoint(1, 0));
        QTest::mouseMove(canvas, second);
        QTRY_VERIFY(status->isVisible());
        // Point 1 of the square, to the pixel: 100 m at 1:1000 is many pixels, so one
        // pixel is well under a metre.
        const auto placed = placeStations(f.ws().working, f.ws().result, squarePlace());
        const GridXY p1 = placed.value->measured[1].grid;
        const QStringList words = status->text().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QCOMPARE(words[0], QStringLiteral("IX系"));
        const double metresPerPixel = canvas->twipsPerPixelX() / 57.1;
        QVERIFY2(std::fabs(words[2].toDouble() - p1.x) < 2 * metresPerPixel,
                 qPrintable(status->text()));
        QVERIFY2(std::fabs(words[5].toDouble() - p1.y) < 2 * metresPerPixel,
                 qPrintable(status->text()));
        QVERIFY(status->text().contains(QStringLiteral("北緯 35.")));
        QVERIFY(status->text().contains(QStringLiteral("東経 139.")));

        // Cleared: the status goes with the next draw and stays away.
        withDialog(f, [&](GeoreferenceDialog* d) { click(d, "clear"); });
        QVERIFY(status->isHidden());
        QTest::mouseMove(canvas, second + QPoint(2, 2));
        QVERIFY(status->isHidden());
    }

    // The shown sheet goes to the file the user names, as kestrova-cli writes it; an
    // unplaced sheet and a failing write say why and leave nothing.
    void exportWritesTheShownSheet() {
        Fixture f;
        f.window->files()->readCommandLineFile(kSquare);
        // Not georeferenced: the user is sent to the dialog, and no file is asked for.
        f.window->action(Command::ExportGis)->trigger();
        QVERIFY(f.fileDialogs.requests().empty());
        QVERIFY(f.messages.shown().back().text.contains(QStringLiteral("ツール → 位置情報の設定")));

        withDialog(f, [&](GeoreferenceDialog* d) {
            typeSquarePlace(d);
            click(d, "ok");
        });
        // Cancelled in the save dialog: nothing.
        const std::size_t told = f.messages.shown().size();
        f.window->action(Command::ExportGis)->trigger();
        QCOMPARE(f.fileDialogs.requests().size(), std::size_t{1});
        const FileDialogRequest& request = f.fileDialogs.requests().back();
        QCOMPARE(request.title, QStringLiteral("GIS形式で出力"));
        QVERIFY(request.filter.startsWith(QStringLiteral("GeoPackage(*.gpkg)|*.gpkg|")));
        for (const char* ext : {"*.shp", "*.geojson", "*.kml", "*.dxf"})
            QVERIFY(request.filter.contains(QString::fromLatin1(ext)));
        QCOMPARE(request.fileName, QStringLiteral("square.gpkg"));
        QCOMPARE(f.messages.shown().size(), told);

        // GeoJSON, written as the command-line program writes it, to the byte.
        // The same name in two folders: GeoJSON names its collection after the file.
        QVERIFY(QDir(f.dir.path()).mkpath(QStringLiteral("app")) &&
                QDir(f.dir.path()).mkpath(QStringLiteral("cli")));
        const QString app = f.path(QStringLiteral("app/plot.geojson"));
        f.fileDialogs.answerNext(app);
        f.window->action(Command::ExportGis)->trigger();
        QCOMPARE(f.messages.shown().back().icon, MessageIcon::Information);
        const QString cli = f.path(QStringLiteral("cli/plot.geojson"));
        QProcess run;
        run.start(QStringLiteral(KESTROVA_CLI),
                  {QStringLiteral("export-gis"), kSquare, cli, QStringLiteral("--origin-latlon"),
                   QStringLiteral("35.68,139.70"), QStringLiteral("--zone"), QStringLiteral("9"),
                   QStringLiteral("--declination"), QStringLiteral("-7.05")});
        QVERIFY(run.waitForFinished(120000));
        QCOMPARE(run.exitCode(), 0);
        QFile a(app), b(cli);
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        const QByteArray written = a.readAll();
        QVERIFY(written.contains("\"boundary\""));
        QCOMPARE(written, b.readAll());

        // A name without an extension is a GeoPackage; written over only when allowed.
        f.fileDialogs.answerNext(f.path(QStringLiteral("plot")));
        f.window->action(Command::ExportGis)->trigger();
        QVERIFY(QFile::exists(f.path(QStringLiteral("plot.gpkg"))));
        const qint64 size = QFileInfo(f.path(QStringLiteral("plot.gpkg"))).size();
        f.fileDialogs.answerNext(f.path(QStringLiteral("plot.gpkg")));
        f.messages.answerNext(MessageAnswer::No);
        f.window->action(Command::ExportGis)->trigger();
        QCOMPARE(f.messages.shown().back().caption, QStringLiteral("ファイルの上書き確認"));
        QCOMPARE(QFileInfo(f.path(QStringLiteral("plot.gpkg"))).size(), size);

        // Failures, with the writer's reason and no file.
        for (const QString& bad : {f.path(QStringLiteral("no/such/folder/out.gpkg")),
                                   f.path(QStringLiteral("out.txt"))}) {
            f.fileDialogs.answerNext(bad);
            f.window->action(Command::ExportGis)->trigger();
            const auto& shown = f.messages.shown().back();
            QCOMPARE(shown.icon, MessageIcon::Exclamation);
            QVERIFY2(shown.text.startsWith(bad + QStringLiteral(" に保存できませんでした。\n")),
                     qPrintable(shown.text));
            QVERIFY2(shown.text.split(QLatin1Char('\n')).value(1).size() > 0,
                     qPrintable(shown.text));
            QVERIFY(!QFile::exists(bad));
        }
    }
};

QTEST_MAIN(GeoreferenceTest)
#include "georeference_test.moc"

#pragma once

#include <QDialog>
#include <QString>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace kestrova {
class SysTable;
struct MapStyle;
}  // namespace kestrova

namespace kestrova::app {

struct AppContext;
class ColourSwatch;
class FolderLabel;

// The "書式" window: the working sheet's line, marker, numbering, font, notice, print
// calibration and folder settings. Opened modally; an accepted exec() means the map
// must be recomputed and drawn again (`redrawOnFocus`).
class FormatDialog : public QDialog {
    Q_OBJECT
public:
    FormatDialog(AppContext& context, QWidget* parent = nullptr);
    ~FormatDialog() override;

    // OK: the dialog's values into the working sheet, the program-wide ones into all
    // ten stored sheets as well, then close.
    void accept() override;
    // "ｼｽﾃﾑ記憶": after the question, the values into the working sheet and
    // "system.dll"; the dialog stays open and a later cancel keeps both.
    void storeAsDefaults();
    // The 10 cm test square, with or without the calibration, on the chosen printer.
    void testPrint();

    QTabWidget* tabs() const { return tabs_; }

private:
    void buildLineTab(QWidget* page);
    void buildFontTab(QWidget* page);
    void buildPrintTab(QWidget* page);
    void buildOtherTab(QWidget* page);
    void buildButtons();
    void load();
    void storeInto(SysTable& table);

    void onLineStyleChosen();
    void onLineWidthChosen();
    void onNumberingToggled();
    void onIntervalChanged();
    void onSizeChanged();
    // `stored` names the calibration the box falls back to.
    void commitCalibration(QLineEdit* box, std::string MapStyle::*stored);
    void chooseColour(ColourSwatch* swatch);
    void drawSample();
    void onPrinterChosen(int index);
    void onPrinterSettings();
    void showPaper();
    void browse(FolderLabel* label, const QString& caption);
    void onClosureLimitEdited();
    // The limit OK takes: false (with the reason said) when the box holds no limit.
    bool commitClosureLimit();

    bool eventFilter(QObject* watched, QEvent* event) override;

    AppContext& context_;
    bool loading_ = false;
    bool reformatting_ = false;

    QTabWidget* tabs_ = nullptr;
    QComboBox* lineStyle_ = nullptr;
    QComboBox* marker_ = nullptr;
    QComboBox* lineWidth_ = nullptr;
    ColourSwatch* lineColour_ = nullptr;
    QCheckBox* numbering_ = nullptr;
    QLineEdit* interval_ = nullptr;
    QComboBox* fontName_ = nullptr;
    QComboBox* fontStyle_ = nullptr;
    QComboBox* fontSize_ = nullptr;
    ColourSwatch* fontColour_ = nullptr;
    QLabel* sample_ = nullptr;
    QLineEdit* calibrationHeight_ = nullptr;
    QLineEdit* calibrationWidth_ = nullptr;
    QCheckBox* calibrated_ = nullptr;
    QPushButton* testPrint_ = nullptr;
    QComboBox* printers_ = nullptr;
    QLabel* paper_ = nullptr;
    QPushButton* printerSettings_ = nullptr;
    QCheckBox* notifyRadial_ = nullptr;
    QCheckBox* notifyPrecision_ = nullptr;
    QCheckBox* liveUpdate_ = nullptr;
    QComboBox* closureLimit_ = nullptr;
    FolderLabel* surveyFolder_ = nullptr;
    FolderLabel* templateFolder_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* store_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace kestrova::app

#pragma once

#include <QDialog>
#include <array>

#include "core/print/layout_edits.h"
#include "core/print/page_composition.h"
#include "core/template/template.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabBar;

namespace kestrova::app {

struct AppContext;
class PagePicture;
class PagePreviewFrame;
class PrinterGroup;
class StepBox;

// The "印刷" window: lays out the operation map of the ten sheets, previews it, and prints
// it with the field books. Per-sheet choices go into the stored sheets at once; the
// page-wide ones only when the close button is used.
class PrintWindow : public QDialog {
    Q_OBJECT
public:
    PrintWindow(AppContext& context, QWidget* parent = nullptr);
    ~PrintWindow() override;

    // The print button: asks, then prints the map page and the field books.
    void print();
    // The close button: stores the page-wide fields into every sheet, then closes.
    void closeWithButton();

    PagePicture* preview() const { return preview_; }
    PagePicture* magnifier() const { return magnifier_; }
    bool magnifierShown() const;
    // The page point the magnifier is centred on, in preview twips.
    QPointF magnifierCentre() const { return {magnifierX_, magnifierY_}; }
    int selectedSheet() const;
    const Template& loadedTemplate() const { return template_; }

    // The close box and Escape: per-sheet edits stay, page-wide ones are dropped.
    void reject() override;

protected:
    void focusInEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;

private:
    void build();
    QGroupBox* buildTargetGroup();
    QWidget* buildSheetPart();
    QGroupBox* buildPreviewFrame();
    void connectControls();
    void open();

    void rebuildTemplateList();
    void loadSelectedTemplate();
    void fillPageControls(const SysTable& sys);
    void fillSheetControls(int sheet);
    void sizePreview();
    void redraw();
    PageRequest pageRequest(PageTarget target) const;
    PageChecks pageChecks() const;
    void updateEnabling();
    void updatePrintButton();

    void onPrinterChosen();
    void onPrinterProperties();
    void onScaleChanged();
    void onScaleLeft();
    void onMapBoxChanged(MapEdge edge);
    void onMapBoxLeft(MapEdge edge);
    void onPageBoxChanged(StepBox* box);
    void onPageBoxLeft(StepBox* box);
    void onTabChanged(int sheet);
    void onTemplateFolder();
    void onJoin();
    void onPreviewClicked(double x, double y);
    void onMagnifierPressed(double x, double y);
    void onMagnifierReleased(double x, double y);
    void showMagnifier();
    void closeMagnifier();
    void runPendingClamps();
    void storePageFields();
    void reloadWorkingLayout();

    StepBox* mapBox(MapEdge edge) const;
    StoredSheets& sheets();
    SysTable& selectedSys();  // the stored sheet of the chosen tab

    AppContext& context_;
    Template template_;
    SheetResults results_;  // the rows do not change while the window is open
    bool loaded_ = false;
    bool filling_ = false;  // a tab switch fills the per-sheet controls
    bool moveTogether_ = false;
    double lastScale_ = 1000;  // the scale the maps are placed for
    double magnifierX_ = 0;    // the magnifier's centre, preview twips
    double magnifierY_ = 0;
    double pressX_ = 0;
    double pressY_ = 0;

    PrinterGroup* printerGroup_ = nullptr;
    QCheckBox* printMap_ = nullptr;
    StepBox* scaleBox_ = nullptr;
    QGroupBox* templateGroup_ = nullptr;
    QCheckBox* showTemplate_ = nullptr;
    QComboBox* templateList_ = nullptr;
    QPushButton* templateFolder_ = nullptr;
    StepBox* templateTop_ = nullptr;
    StepBox* templateLeft_ = nullptr;
    QGroupBox* scaleMarkGroup_ = nullptr;
    QCheckBox* showScaleMark_ = nullptr;
    StepBox* scaleMarkTop_ = nullptr;
    StepBox* scaleMarkLeft_ = nullptr;
    QTabBar* sheetTabs_ = nullptr;
    QGroupBox* mapGroup_ = nullptr;
    QCheckBox* showMap_ = nullptr;
    QLabel* mapKindLabel_ = nullptr;
    QLabel* scaleLabel_ = nullptr;  // "縮尺(&S)" and "1 /": greyed with their box
    QLabel* scaleSlash_ = nullptr;
    QComboBox* mapKind_ = nullptr;
    StepBox* mapTop_ = nullptr;
    StepBox* mapLeft_ = nullptr;
    QPushButton* moveTogetherButton_ = nullptr;
    QPushButton* joinButton_ = nullptr;
    QCheckBox* printFieldBook_ = nullptr;
    QGroupBox* previewFrame_ = nullptr;
    PagePreviewFrame* pageFrame_ = nullptr;
    PagePicture* preview_ = nullptr;
    PagePicture* magnifier_ = nullptr;
    QPushButton* printButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
};

}  // namespace kestrova::app

#pragma once

#include <QDialog>
#include <array>
#include <optional>

#include "core/print/page_composition.h"
#include "core/template/template_designer.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QToolBar;
class QToolButton;
class QVBoxLayout;

namespace kestrova::app {

struct AppContext;
class PagePicture;
class PagePreviewFrame;
class PrinterGroup;
class StepBox;

// The "様式の作成" window: edits a print template item by item over a quarter-size preview
// of the page, with the survey maps of the stored sheets under it when asked. It reads
// the sheets but never changes them.
class DesignerWindow : public QDialog {
    Q_OBJECT
public:
    // `startPath` is a template named on the command line, loaded at the first showing.
    DesignerWindow(AppContext& context, QWidget* parent = nullptr, QString startPath = {});
    ~DesignerWindow() override;

    const TemplateDesigner& designer() const { return d_; }
    const TemplateItem& currentItem() const { return d_.tmpl.item(d_.currentItem); }
    bool mapOverlay() const { return overlay_; }
    bool zoomShown() const { return zoom_.has_value(); }
    PagePicture* preview() const { return preview_; }
    PagePicture* zoomView() const { return zoomView_; }
    // The page position the readout shows, whole twips.
    MapPoint readout() const { return readout_; }

    // The menu commands, also reached from the toolbar.
    void newTemplate();
    void openTemplate();
    void saveTemplateOver();  // 上書保存
    void saveTemplateAs();    // 名前を付けて保存
    void testPrint();
    void toggleMapOverlay();
    void finish();  // 終了
    void insertCurrentItem();
    void deleteCurrentItem();
    void copyCurrentItem();
    void pasteItem();
    void duplicatePrevious();
    void swapEnds();
    void positionFromSurveyPoint();
    void goToItem(int number);
    void goAfterLastUsed();
    // The 座標 commands: the readout into the chosen ends of the current item.
    void assignReadout(PositionTarget target);

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void build();
    QWidget* buildItemPanel();
    QWidget* buildPreviewFrame();
    void buildMenusAndToolbar(QVBoxLayout* whole);
    void connectPanel();
    QAction* addCommand(QMenu* menu, const QString& text, const QString& shortcut,
                        void (DesignerWindow::*slot)());

    TemplateItem& item() { return d_.tmpl.item(d_.currentItem); }
    void loadItem();      // koumoku
    void refreshPanel();  // hyouji
    void drawSample();
    void redraw();  // sakusei
    void sizePreview();
    void updateCaption();
    void closeZoom();
    void openZoom(double x, double y);
    void drawZoom();
    bool beforeEdit();  // closes the zoom view; false while loading
    void afterEdit();
    void focusKind();
    void fillStyles(ItemKind kind);
    bool askToClear(const QString& caption);
    void loadFrom(const QString& path);
    bool writeTo(const QString& path);
    QString startFolder() const;
    void restoreOverlayFromButton();
    void showPopup(const QPoint& global);
    void showFont(const QString& family);

    void onPrinterProperties();

    AppContext& context_;
    TemplateDesigner d_;
    QString startPath_;
    bool startPathLoaded_ = false;
    bool overlay_ = false;
    bool loading_ = false;
    bool confirmedClose_ = false;
    std::optional<ZoomView> zoom_;
    MapPoint readout_{};
    SheetResults results_{};
    SheetLayouts layouts_{};
    bool previewHasMaps_ = false;  // the preview's layer holds the ten maps
    QString itemNumberOnFocus_;

    QToolBar* toolbar_ = nullptr;
    QLabel* readoutX_ = nullptr;
    QLabel* readoutY_ = nullptr;
    QRadioButton* kindText_ = nullptr;
    QRadioButton* kindLine_ = nullptr;
    QRadioButton* kindCircle_ = nullptr;
    QComboBox* textBox_ = nullptr;
    QComboBox* fontList_ = nullptr;
    QComboBox* sizeBox_ = nullptr;
    QComboBox* styleList_ = nullptr;
    StepBox* startX_ = nullptr;
    StepBox* startY_ = nullptr;
    StepBox* endX_ = nullptr;
    StepBox* endY_ = nullptr;
    QLabel* endXLabel_ = nullptr;
    QLabel* endYLabel_ = nullptr;
    PagePicture* sample_ = nullptr;
    QLineEdit* itemNumber_ = nullptr;
    std::array<QPushButton*, 5> navigation_{};
    QPushButton* duplicateButton_ = nullptr;
    QPushButton* pointButton_ = nullptr;
    QPushButton* swapButton_ = nullptr;
    PrinterGroup* printerGroup_ = nullptr;
    PagePreviewFrame* previewFrame_ = nullptr;
    PagePicture* preview_ = nullptr;
    PagePicture* zoomView_ = nullptr;
    QAction* pasteAction_ = nullptr;
    QAction* overlayAction_ = nullptr;
    QToolButton* overlayButton_ = nullptr;
    QMenu* coordMenu_ = nullptr;
    QAction* assignStart_ = nullptr;
    QAction* assignEnd_ = nullptr;
    QAction* assignBoth_ = nullptr;
};

}  // namespace kestrova::app

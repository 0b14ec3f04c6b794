#pragma once

#include <QColor>
#include <QMainWindow>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "core/planimeter/planimeter_session.h"

class QAction;
class QLabel;
class QLineEdit;
class QScrollBar;
class QTableWidget;
class QToolBar;
class QWheelEvent;
class QWidget;

namespace kestrova::app {

struct AppContext;
class PlacementKeeper;
class PlanimeterCanvas;

// Form7 (森林ﾌﾟﾗﾆﾒｰﾀｰ): measures a plot clicked on a scanned map and moves it into the
// active sheet. A top-level window of its own: the main window is disabled while it
// is open, and a child of a disabled window would be disabled too.
class PlanimeterWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit PlanimeterWindow(AppContext& context, QWidget* parent = nullptr);
    ~PlanimeterWindow() override;

    // The commands of the menus, each with its toolbar button.
    enum class Item {
        Transfer,
        InsertBackground,
        RemoveBackground,
        Quit,
        ScaleSetting,
        TiltSetting,
        SelectionColour,
        ClearSelection,
        Help,
        Version
    };

    const PlanimeterSession& session() const { return session_; }
    PlanimeterCanvas* canvas() const { return canvas_; }
    QWidget* container() const { return container_; }
    QScrollBar* horizontalBar() const { return horizontalBar_; }
    QScrollBar* verticalBar() const { return verticalBar_; }
    QWidget* cornerBox() const { return cornerBox_; }
    QTableWidget* pointList() const { return pointList_; }
    QLineEdit* heightBox() const { return heightBox_; }
    QAction* menuAction(Item item) const { return menu_[static_cast<std::size_t>(item)]; }
    QAction* toolButton(Item item) const { return tools_[static_cast<std::size_t>(item)]; }
    // The texts of the six status panels: count, azimuth, distance, total, area, state.
    QString panelText(int panel) const;
    bool transferred() const { return transferred_; }
    bool handedBack() const { return handedBack_; }

    // The length question of the scale setting; tests answer it. Empty: cancelled.
    std::function<std::optional<QString>(QWidget*, const QString& prompt, const QString& title,
                                         const QString& proposal)>
        askText;
    // The colour dialog; tests answer it. Empty: cancelled.
    std::function<std::optional<QColor>(QWidget*, QColor current)> chooseColour;

    // The menu commands, also reached from the toolbar.
    void transferToSheet();   // 測量ﾃﾞｰﾀの移行
    void insertBackground();  // 背景の挿入
    void removeBackground();  // 背景の削除
    void startScaleSetting();
    void startTiltSetting();
    void chooseSelectionColour();
    void clearSelection();  // 選択範囲の解除
    // Loads a picture as the background; false (nothing changed) when it cannot be read.
    bool loadBackground(const QString& path);

    // The owner restored: the window shows again as it was.
    void comeBack();

signals:
    // The window closed; `transferred` when its legs went into the active sheet.
    void finished(bool transferred);
    // Minimized: the owner takes over until it is restored.
    void handedOver();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenusAndToolbar();
    void buildControls();
    void layoutControls();
    void layoutScrollBars();
    void fitCanvas();
    void onScroll();
    void scrollByWheel(const QWheelEvent& event);
    void updateCommands();
    void showPanels();
    void resetPointList();
    void fillPointList();
    void selectPointRow(int row, QColor highlight);
    void onMouseMoved(CanvasPoint at);
    void onLeftPressed(CanvasPoint at);
    void onRightPressed(CanvasPoint at);
    void onDoubleClicked(CanvasPoint at);
    void onHeightEntered();
    void onPointClicked(int row);
    void finishSetting();

    AppContext& ctx_;
    PlanimeterSession session_;
    std::unique_ptr<PlacementKeeper> placement_;
    QToolBar* toolbar_ = nullptr;
    QWidget* central_ = nullptr;
    QWidget* container_ = nullptr;
    PlanimeterCanvas* canvas_ = nullptr;
    QScrollBar* horizontalBar_ = nullptr;
    QScrollBar* verticalBar_ = nullptr;
    QWidget* cornerBox_ = nullptr;
    QTableWidget* pointList_ = nullptr;
    QLineEdit* heightBox_ = nullptr;
    QWidget* panelStrip_ = nullptr;
    std::array<QLabel*, 6> panels_{};
    std::array<QAction*, 10> menu_{};
    std::array<QAction*, 10> tools_{};
    double unitX_ = 0.0;  // canvas twips per scroll step
    double unitY_ = 0.0;
    int wheelRest_ = 0;  // wheel turns short of a whole step, in 120ths of a notch
    int selectedRow_ = -1;
    bool transferred_ = false;
    bool handedBack_ = false;
    bool closing_ = false;
};

}  // namespace kestrova::app

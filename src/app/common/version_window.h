#pragma once

#include <QDialog>

#include "core/desktop/version_strip.h"

class QLabel;
class QTimer;
class QWidget;

namespace kestrova::app {

struct AppContext;
class PictureButton;

// frmAbout: the program's name and version beside a picture strip that slides to and
// fro; OK and the system-information button are picture buttons.
class VersionWindow : public QDialog {
    Q_OBJECT

public:
    VersionWindow(AppContext& context, QWidget* parent);

    // The known system-information programs, first one found started (no shell).
    // False when none is there or it does not start.
    static bool startSystemInformation();

    QWidget* strip() const { return strip_; }
    QTimer* animationTimer() const { return timer_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tick();
    void showSystemInformation();
    void showNormalImages();

    AppContext& ctx_;
    VersionStrip motion_;
    QWidget* strip_;
    QTimer* timer_;
    PictureButton* ok_;
    PictureButton* sysInfo_;
};

}  // namespace kestrova::app

#pragma once

#include <QDialog>

class QTimer;

namespace kestrova::app {

// frmSplash: the borderless start-up picture, shown while the start-up work runs and
// for a while after it, then closed by its own timer.
class SplashWindow : public QDialog {
    Q_OBJECT

public:
    explicit SplashWindow(int closeAfterMs, QWidget* parent = nullptr);
    // Timer1: on once the start-up work is done.
    void startCloseTimer();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer* timer_;
};

}  // namespace kestrova::app

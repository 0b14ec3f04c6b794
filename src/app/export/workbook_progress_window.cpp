#include "app/export/workbook_progress_window.h"

#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLinearGradient>
#include <QMovie>
#include <QPainter>
#include <QProgressBar>
#include <QShowEvent>
#include <QTimer>
#include <cmath>

#include "app/common/twips.h"

namespace kestrova::app {

namespace {

constexpr double kWidth = 5655, kHeight = 2040;
constexpr double kBarWidth = 5280;

// The progress picture: the bar image, a band of the accent blue, drawn here in place of a bitmap.
class BarPicture : public QWidget {
public:
    explicit BarPicture(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QLinearGradient band(0, 0, 0, height());
        band.setColorAt(0, QColor(120, 170, 255));
        band.setColorAt(1, QColor(0, 70, 213));
        painter.fillRect(rect(), band);
    }
};

}  // namespace

WorkbookProgressWindow::WorkbookProgressWindow(Write write, const QString& clipPath,
                                               QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      write_(std::move(write)) {
    setObjectName(QStringLiteral("Dialog"));
    setWindowTitle(QStringLiteral("Excelへ出力"));
    setModal(true);
    setFixedSize(toPixelsX(this, kWidth), toPixelsY(this, kHeight));

    animation_ = new QLabel(this);
    animation_->setObjectName(QStringLiteral("Animation1"));
    animation_->setAlignment(Qt::AlignCenter);
    placeTwips(animation_, 120, 70, 5295, 800);
    if (QFile::exists(clipPath)) {
        clip_ = new QMovie(clipPath, {}, this);
        animation_->setMovie(clip_);
    }

    // The text as the program has always shown it.
    auto* text = new QLabel(
        QStringLiteral("Microsoft Excle に 出力しています。しばらくお待ち下さい......"), this);
    text->setObjectName(QStringLiteral("Label1"));
    text->setAlignment(Qt::AlignCenter);
    QFont font(QStringLiteral("MS UI Gothic"));
    font.setPointSize(9);
    text->setFont(font);
    placeTwips(text, 240, 1080, 5175, 255);

    frame_ = new QFrame(this);
    frame_->setObjectName(QStringLiteral("Shape1"));
    frame_->setAutoFillBackground(true);
    frame_->setStyleSheet(
        QStringLiteral("#Shape1 { border: 1px solid %1; border-radius: 4px; }")
            .arg(palette().color(QPalette::Inactive, QPalette::Window).darker(140).name()));
    placeTwips(frame_, 120, 1520, 5370, 220);
    bar_ = new BarPicture(this);
    bar_->setObjectName(QStringLiteral("Picture1"));
    placeTwips(bar_, 170, 1540, kBarWidth, 160);
    cover_ = new QWidget(bar_);
    cover_->setObjectName(QStringLiteral("Picture2"));
    cover_->setAutoFillBackground(true);
    cover_->setGeometry(0, 0, bar_->width(), bar_->height());

    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("ProgressBar1"));
    progress_->setRange(0, 100);
    progress_->hide();
}

void WorkbookProgressWindow::PRG_PRI(int value) {
    progress_->setValue(value);
    shown_.push_back(value);
    // The cover's left edge at 52.8 twips a step: all of the bar shows at 100.
    const int left = toPixelsX(bar_, kBarWidth / 100.0 * value);
    if (left == cover_->x()) return;
    cover_->move(left, 0);
    // The write holds the event loop: paint now, and only when the bar really moved,
    // so a long sheet is not slowed by hundreds of identical repaints.
    frame_->repaint();
    bar_->repaint();
}

void WorkbookProgressWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (parentWidget()) {
        const QRect owner = parentWidget()->frameGeometry();
        move(owner.left() + owner.width() / 2 - width() / 2,
             owner.top() + owner.height() / 2 - height() / 2);
    }
    if (started_) return;
    started_ = true;
    // After the window has painted once, so the user sees it before the work starts.
    QTimer::singleShot(0, this, [this] {
        if (clip_) clip_->start();
        exceloutput();
        if (clip_) clip_->stop();
        done(outcome_ ? QDialog::Accepted : QDialog::Rejected);
    });
}

void WorkbookProgressWindow::exceloutput() {
    int last = -1;
    outcome_ = write_([this, &last](double value) {
        const int shown = static_cast<int>(std::floor(value));
        if (shown == last) return;
        last = shown;
        PRG_PRI(shown);
    });
    PRG_PRI(progress_->maximum());
}

}  // namespace kestrova::app

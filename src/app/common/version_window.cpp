/*
 * Runs the about dialog: a fixed-size window laid out in twips, a wide picture strip inside a
 * small framed viewport, and two custom-painted buttons. A 70 ms timer calls tick(), which asks
 * motion_ for the strip's left edge in twips and moves the strip within the viewport. The dialog
 * filters events of its buttons and of its other widgets: pressing a button stops the timer,
 * releasing it starts it again, and pointer movement elsewhere returns both buttons to their
 * normal face. The system-information button starts the first information program found, or
 * reports that none is available.
 */
#include "app/common/version_window.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include "app/common/app_context.h"
#include "app/common/twips.h"

namespace kestrova::app {

// A command button drawn as a picture: normal, under the pointer, pressed.
class PictureButton : public QAbstractButton {
public:
    // The hover face is set by enterEvent and cleared only through showNormal(), which the dialog
    // calls when the pointer moves over its other widgets.
    PictureButton(const QString& caption, QWidget* parent) : QAbstractButton(parent) {
        setText(caption);
        setMouseTracking(true);
    }
    void showNormal() {
        hovered_ = false;
        update();
    }

protected:
    void enterEvent(QEnterEvent* event) override {
        hovered_ = true;
        update();
        QAbstractButton::enterEvent(event);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // Pressed wins over hovered, which wins over normal; a disabled button is grey whatever
        // its state.
        QColor face = isDown()   ? QColor(0x0E, 0x33, 0x1E)
                      : hovered_ ? QColor(0x3F, 0x8F, 0x5A)
                                 : QColor(0x1F, 0x5F, 0x3A);
        if (!isEnabled()) face = QColor(0xB0, 0xB0, 0xB0);
        // darker(140) divides the face's brightness by 1.4, so the border follows each state.
        p.setPen(QPen(face.darker(140), 1));
        p.setBrush(face);
        p.drawRoundedRect(r, 4, 4);
        p.setPen(Qt::white);
        // The caption shifts one pixel right and down while pressed.
        p.drawText(rect().translated(isDown() ? 1 : 0, isDown() ? 1 : 0), Qt::AlignCenter, text());
    }

private:
    bool hovered_ = false;
};

namespace {

// The strip behind the version picture: a forest edge with a surveyed boundary running through it,
// long enough to slide past the viewport.
class StripPicture : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Heights are fractions of the strip's height, so the picture scales with it.
        const double h = height();
        QLinearGradient sky(0, 0, 0, h);
        sky.setColorAt(0, QColor(0xCF, 0xE8, 0xF5));
        sky.setColorAt(1, QColor(0xF4, 0xF1, 0xDC));
        p.fillRect(event->rect(), sky);
        // Trees at fixed pseudo-random spacing, the same on every paint.
        unsigned seed = 7;
        // A linear congruential generator from a fixed seed; the bits above the low 8, reduced mod
        // 1000, give a value in [0, 0.999].
        auto next = [&seed] {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 8) % 1000 / 1000.0;
        };
        // Trees every 14 to 32 pixels, from 20 left of the strip to 20 past its right edge, so
        // trees at the edges are cut rather than missing.
        for (double x = -20; x < width() + 20; x += 14 + next() * 18) {
            // Heights are 35–70 % of the strip, bases 82–88 % down, and each half-width is 22 % of
            // the tree's height.
            const double treeH = h * (0.35 + next() * 0.35);
            const double base = h * (0.82 + next() * 0.06);
            const double halfW = treeH * 0.22;
            // Trees wholly outside the exposed rectangle are not drawn.
            if (x + halfW < event->rect().left() || x - halfW > event->rect().right()) continue;
            QPainterPath tree;
            tree.moveTo(x, base - treeH);
            tree.lineTo(x + halfW, base);
            tree.lineTo(x - halfW, base);
            tree.closeSubpath();
            p.fillPath(tree, QColor(0x1F + int(next() * 30), 0x5F + int(next() * 40), 0x3A));
        }
        // The ground band covers the bottom 14 % of the strip, over the tree bases.
        p.fillRect(QRectF(0, h * 0.86, width(), h * 0.14), QColor(0x6B, 0x8E, 0x4E));
        // The boundary: legs and stations along the ground.
        p.setPen(QPen(QColor(0xD5, 0x46, 0x00), 2));
        QPointF last(0, h * 0.93);
        // A station every 120 pixels from x = 60, each 89–95 % down, joined to the one before,
        // starting from (0, 93 %).
        for (double x = 60; x < width() + 60; x += 120) {
            QPointF point(x, h * (0.89 + 0.06 * next()));
            p.drawLine(last, point);
            p.setBrush(Qt::white);
            p.drawEllipse(point, 3, 3);
            last = point;
        }
    }
};

}  // namespace

VersionWindow::VersionWindow(AppContext& context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ctx_(context),
      timer_(new QTimer(this)) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("Kestrova のﾊﾞｰｼﾞｮﾝ情報"));
    // 6390 × 4020 twips; at 96 dots per inch, 15 twips a pixel, this is 426 × 268 pixels.
    setFixedSize(toPixelsX(this, 6390), toPixelsY(this, 4020));

    auto* viewport = new QFrame(this);
    viewport->setObjectName(QStringLiteral("Picture1"));
    viewport->setFrameShape(QFrame::Box);
    viewport->setLineWidth(1);
    // The viewport clips the strip: 1575 × 2655 twips, 105 × 177 pixels at 96 dpi.
    placeTwips(viewport, 120, 120, 1575, 2655);
    strip_ = new StripPicture(viewport);
    strip_->setObjectName(QStringLiteral("Picture2"));
    // 53055 twips wide (3537 pixels at 96 dpi) but as tall as the viewport, so only horizontal
    // moves reveal more of it.
    strip_->setGeometry(0, 0, toPixelsX(this, 53055), toPixelsY(this, 2655));

    auto* title =
        new QLabel(QString::fromStdString(versionTitle(
                       KESTROVA_VERSION_MAJOR, KESTROVA_VERSION_MINOR, KESTROVA_VERSION_PATCH)),
                   this);
    title->setObjectName(QStringLiteral("lblTitle"));
    QFont font = title->font();
    font.setPointSize(14);
    font.setBold(true);
    title->setFont(font);
    // Sized to its text before being moved, since these labels sit in no layout.
    title->adjustSize();
    title->move(toPixelsX(this, 1920), toPixelsY(this, 240));
    auto* about = new QLabel(QStringLiteral("森林測量・図面作成システム\n"
                                            "コンパス測量の計算・図面・野帳の印刷"),
                             this);
    about->adjustSize();
    about->move(toPixelsX(this, 1920), toPixelsY(this, 840));

    // The etched line: grey over white.
    auto* grey = new QFrame(this);
    grey->setStyleSheet(QStringLiteral("background: #808080;"));
    // Full dialog width, read after setFixedSize() so width() is final.
    grey->setGeometry(0, toPixelsY(this, 2925), width(), 1);
    auto* white = new QFrame(this);
    white->setStyleSheet(QStringLiteral("background: #ffffff;"));
    white->setGeometry(0, toPixelsY(this, 2925) + 1, width(), 1);

    ok_ = new PictureButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("cmdOK"));
    // placeTwips converts through the parent's dpi: 1280 × 320 twips is 85 × 21 pixels at 96 dpi.
    placeTwips(ok_, 4920, 3120, 1280, 320);
    sysInfo_ = new PictureButton(QStringLiteral("ｼｽﾃﾑ情報"), this);
    sysInfo_->setObjectName(QStringLiteral("cmdSysInfo"));
    placeTwips(sysInfo_, 4920, 3506, 1280, 320);
    connect(ok_, &QAbstractButton::clicked, this, &QDialog::accept);
    connect(sysInfo_, &QAbstractButton::clicked, this, &VersionWindow::showSystemInformation);
    // A held button stops the strip; letting go, even outside it, starts it again.
    ok_->installEventFilter(this);
    sysInfo_->installEventFilter(this);

    // The dialog and its passive widgets report pointer moves here; tracking makes moves arrive
    // with no button held.
    for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(title),
                       static_cast<QWidget*>(about), static_cast<QWidget*>(viewport), strip_}) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }

    timer_->setObjectName(QStringLiteral("Timer1"));
    timer_->setInterval(70);
    connect(timer_, &QTimer::timeout, this, &VersionWindow::tick);
    timer_->start();

    // Centred over the parent's frame; without a parent the position is left as it is.
    if (parent) {
        const QRect main = parent->frameGeometry();
        move(main.left() + main.width() / 2 - width() / 2,
             main.top() + main.height() / 2 - height() / 2);
    }
}

bool VersionWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ok_ || watched == sysInfo_) {
        // Released signals only come when the pointer is still over the button; the
        // strip must move on wherever the button is let go.
        if (event->type() == QEvent::MouseButtonPress) timer_->stop();
        if (event->type() == QEvent::MouseButtonRelease) timer_->start();
        // Events are observed, never consumed: the button still gets its press and release.
        return QDialog::eventFilter(watched, event);
    }
    // Any move or entry over the other widgets clears both buttons' hover faces.
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) showNormalImages();
    return QDialog::eventFilter(watched, event);
}

void VersionWindow::showNormalImages() {
    ok_->showNormal();
    sysInfo_->showNormal();
}

void VersionWindow::tick() {
    motion_.tick();
    // Only x changes; motion_.left() is in twips and is converted with this dialog's dpi.
    strip_->move(toPixelsX(this, motion_.left()), 0);
}

bool VersionWindow::startSystemInformation() {
    // The desktops' own system-information programs, then the portable ones.
    const QList<QStringList> known = {
        {QStringLiteral("gnome-control-center"), QStringLiteral("info-overview")},
        {QStringLiteral("kinfocenter")},
        {QStringLiteral("xfce4-about")},
        {QStringLiteral("mate-system-monitor")},
        {QStringLiteral("hardinfo")},
        {QStringLiteral("gnome-system-monitor")},
    };
    for (const QStringList& command : known) {
        // The first element is looked up on the search path; the rest of the list become its
        // arguments.
        const QString program = QStandardPaths::findExecutable(command.first());
        if (program.isEmpty()) continue;
        // The first program found decides the result: if it fails to start, the later ones are not
        // tried.
        return QProcess::startDetached(program, command.mid(1));
    }
    return false;
}

void VersionWindow::showSystemInformation() {
    // The message appears only when no program started.
    if (startSystemInformation()) return;
    ctx_.messages->tell(this, QStringLiteral("現時点ではｼｽﾃﾑ情報を使用できません"),
                        QStringLiteral("Kestrova"), MessageIcon::None);
}

}  // namespace kestrova::app

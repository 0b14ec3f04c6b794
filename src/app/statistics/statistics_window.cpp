#include "app/statistics/statistics_window.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/common/twips.h"
#include "core/edit/grid_entry.h"
#include "core/render/profile_chart.h"
#include "core/survey/traverse.h"
#include "qtrender/qt_draw_surface.h"

namespace kestrova::app {

namespace {

// The picture's own colours: white paper, and the markers filled with it so that
// their rings stand out.
constexpr Colour kPictureBackColour = rgb(255, 255, 255);

QColor toQColor(Colour c) { return QColor(redOf(c), greenOf(c), blueOf(c)); }

int gridColumnOf(BlunderField field) {
    switch (field) {
        case BlunderField::Azimuth:
            return kColAzimuth;
        case BlunderField::VerticalAngle:
            return kColVertical;
        case BlunderField::SlopeDistance:
            break;
    }
    return kColSlope;
}

}  // namespace

ProfilePicture::ProfilePicture(QWidget* parent)
    : QWidget(parent), picture_(kProfileChartWidth, kProfileChartHeight) {
    setObjectName(QStringLiteral("Picture1"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(toPixelsX(this, kProfileChartWidth), toPixelsY(this, kProfileChartHeight));
}

void ProfilePicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), toQColor(kPictureBackColour));
    {
        // The surface gives the painter back as it was (no marker fill left as brush).
        QtDrawSurface surface(painter);
        picture_.replay(surface);
    }
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

StatisticsWindow::StatisticsWindow(const SurveySheet& sheet, const TraverseResult& result,
                                   std::int64_t limit, QWidget* parent)
    : QDialog(parent),
      stats_(computeStatistics(sheet, result)),
      search_(findBlunders(sheet, result, limit)) {
    setObjectName(QStringLiteral("Form14"));
    setWindowTitle(QStringLiteral("測量詳細ﾃﾞｰﾀ"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    profile_ = new ProfilePicture(this);
    drawProfileChart(profile_->picture(), stats_, kProfileChartWidth, kProfileChartHeight,
                     kPictureBackColour);

    // Results in the accent colour, as in the main window's result boxes.
    const QString valueStyle = QStringLiteral("color: %1;").arg(toQColor(kAccentColour).name());
    auto* figures = new QGridLayout;
    figures->setHorizontalSpacing(12);
    const auto table = statisticsTable(stats_, result);
    for (std::size_t i = 0; i < table.size(); ++i) {
        // "面積 (ha)": the name on the left, the unit after the value.
        const QString text = QString::fromStdString(table[i].first);
        const qsizetype open = text.indexOf(QStringLiteral(" ("));
        const QString name = open < 0 ? text : text.left(open);
        const QString unit = open < 0 ? QString() : text.mid(open + 2).chopped(1);
        auto* label = new QLabel(name, this);
        auto* value = new QLabel(QString::fromStdString(table[i].second), this);
        value->setObjectName(QStringLiteral("Value%1").arg(i));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setStyleSheet(valueStyle);
        value->setMinimumWidth(toPixelsX(this, 1500));
        auto* unitLabel = new QLabel(unit, this);
        // Two columns of seven figures, under the picture.
        const int row = static_cast<int>(i % 7);
        const int column = static_cast<int>(i / 7) * 4;
        figures->addWidget(label, row, column);
        figures->addWidget(value, row, column + 1);
        figures->addWidget(unitLabel, row, column + 2);
        labels_.push_back(label);
        values_.push_back(value);
    }
    figures->setColumnMinimumWidth(3, 24);

    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("cmdOK"));
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(profile_, 0, Qt::AlignHCenter);
    layout->addLayout(figures);
    addBlunderSection(layout);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Opening picks no hint: the list would take the focus and its first line with it.
    ok_->setFocus();
}

// A plot that meets the limit has nothing to look for, and the window stays as it
// always was; one that misses it lists the best hints, or says that no single leg will do.
void StatisticsWindow::addBlunderSection(QLayout* layout) {
    if (!search_.needed) return;
    auto* heading = new QLabel(QString::fromUtf8(kBlunderRowLabel), this);
    heading->setObjectName(QStringLiteral("blunderHeading"));
    blunders_ = new QListWidget(this);
    blunders_->setObjectName(QStringLiteral("blunderList"));
    const std::size_t shown = std::min(search_.hints.size(), kBlunderRowsShown);
    for (std::size_t i = 0; i < shown; ++i) {
        const BlunderHint& hint = search_.hints[i];
        auto* item = new QListWidgetItem(QString::fromStdString(blunderHintText(hint)), blunders_);
        item->setData(Qt::UserRole, hint.leg);
        item->setData(Qt::UserRole + 1, gridColumnOf(hint.field));
    }
    if (shown == 0) {
        // Nothing to pick: the line only says so.
        auto* item = new QListWidgetItem(QString::fromUtf8(kNotOnOneLegText), blunders_);
        item->setFlags(Qt::ItemIsEnabled);
    }
    const int rows = std::max(1, blunders_->count());
    blunders_->setFixedHeight(blunders_->sizeHintForRow(0) * rows + 2 * blunders_->frameWidth() +
                              4);
    blunders_->setMinimumWidth(blunders_->sizeHintForColumn(0) + 2 * blunders_->frameWidth() + 8);
    blunders_->setToolTip(QStringLiteral("選ぶと、その測線の値にカーソルが移ります"));
    connect(blunders_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (item && item->data(Qt::UserRole).isValid())
            emit hintChosen(item->data(Qt::UserRole).toInt(), item->data(Qt::UserRole + 1).toInt());
    });
    layout->addWidget(heading);
    layout->addWidget(blunders_);
}

QStringList StatisticsWindow::figureTexts() const {
    QStringList texts;
    for (const QLabel* v : values_) texts << v->text();
    return texts;
}

QStringList StatisticsWindow::figureLabels() const {
    QStringList texts;
    for (const QLabel* l : labels_) texts << l->text();
    return texts;
}

}  // namespace kestrova::app

#pragma once

#include <QDialog>
#include <QWidget>
#include <vector>

#include "core/render/recording_surface.h"
#include "core/survey/blunders.h"
#include "core/survey/statistics.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace kestrova::app {

// The height profile picture: drawn once into a display list, replayed on paint.
class ProfilePicture : public QWidget {
    Q_OBJECT
public:
    explicit ProfilePicture(QWidget* parent = nullptr);
    RecordingSurface& picture() { return picture_; }
    const RecordingSurface& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    RecordingSurface picture_;
};

// The "測量詳細ﾃﾞｰﾀ" window: the fourteen figures of the working sheet and its height
// profile, and for a plot that misses the closure limit 1/`limit` the legs whose
// correction alone would close it. Reads what it is given and changes nothing; its one
// button closes it.
class StatisticsWindow : public QDialog {
    Q_OBJECT
public:
    // `result` must be current for the sheet's legs (see recomputeIfStale).
    StatisticsWindow(const SurveySheet& sheet, const TraverseResult& result,
                     std::int64_t limit = kPrecisionThreshold, QWidget* parent = nullptr);

    const SurveyStatistics& statistics() const { return stats_; }
    // The figure texts in window order, as shown.
    QStringList figureTexts() const;
    QStringList figureLabels() const;
    ProfilePicture* profile() const { return profile_; }
    QPushButton* okButton() const { return ok_; }
    // The "誤りの候補" list; none when the plot meets the limit.
    QListWidget* blunderList() const { return blunders_; }
    const BlunderSearch& blunderSearch() const { return search_; }

signals:
    // A hint was picked: the grid cell of its leg (grid line) and field (grid column).
    void hintChosen(int line, int col);

private:
    void addBlunderSection(QLayout* layout);

    SurveyStatistics stats_;
    ProfilePicture* profile_ = nullptr;
    std::vector<QLabel*> labels_;
    std::vector<QLabel*> values_;
    QPushButton* ok_ = nullptr;
    BlunderSearch search_;
    QListWidget* blunders_ = nullptr;
};

}  // namespace kestrova::app

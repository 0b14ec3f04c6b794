#pragma once

#include <QDialog>
#include <QWidget>
#include <vector>

#include "core/render/recording_surface.h"
#include "core/survey/statistics.h"

class QLabel;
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
// profile. Reads what it is given and changes nothing; its one button closes it.
class StatisticsWindow : public QDialog {
    Q_OBJECT
public:
    // `result` must be current for the sheet's legs (see recomputeIfStale).
    StatisticsWindow(const SurveySheet& sheet, const TraverseResult& result,
                     QWidget* parent = nullptr);

    const SurveyStatistics& statistics() const { return stats_; }
    // The figure texts in window order, as shown.
    QStringList figureTexts() const;
    QStringList figureLabels() const;
    ProfilePicture* profile() const { return profile_; }
    QPushButton* okButton() const { return ok_; }

private:
    SurveyStatistics stats_;
    ProfilePicture* profile_ = nullptr;
    std::vector<QLabel*> labels_;
    std::vector<QLabel*> values_;
    QPushButton* ok_ = nullptr;
};

}  // namespace kestrova::app

#pragma once

#include <QPageLayout>
#include <QString>
#include <functional>

#include "core/render/draw_surface.h"

class QWidget;

namespace kestrova::app {

struct AppContext;

// How a print run is named to the user.
struct PrintRunNames {
    QString document;  // the PDF file name offered when the printer is the PDF writer
    QString folder;    // where the PDF file dialog starts
    QString caption;   // the caption of the message that reports the run
};

// Draws a run's pages on the printer, a device unit to the twip; `paper` is the page
// layout the printer was given.
using PrintRunPages = std::function<void(DrawSurface& surface, const QPageLayout& paper)>;

// One print run on the printer the user chose, from start to the user's word: the PDF
// writer first asks for its file, the pages are drawn under the wait cursor, the job is
// finished and the user is told how it went (through the message service). False when
// the run never started because the user cancelled the file dialog.
bool runPrintJob(AppContext& context, QWidget* parent, const PrintRunNames& names,
                 const PrintRunPages& pages);

}  // namespace kestrova::app

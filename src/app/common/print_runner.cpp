/*
 * Runs one print run end to end on the device a PrintJob gives, painting the caller's pages
 * through a QtDrawSurface and passing the painter's outcome to finish().
 */
#include "app/common/print_runner.h"

#include <QApplication>
#include <QPainter>
#include <memory>

#include "app/common/app_context.h"
#include "app/common/print_job.h"
#include "qtrender/qt_draw_surface.h"

namespace kestrova::app {

bool runPrintJob(AppContext& context, QWidget* parent, const PrintRunNames& names,
                 const PrintRunPages& pages) {
    std::unique_ptr<PrintJob> job =
        context.printers.startRun(parent, context.fileDialogs, names.document, names.folder);
    if (!job) return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QPainter painter;
    // A painter that cannot begin skips drawing but still reaches finish(false), so the failure is
    // reported.
    bool painted = painter.begin(&job->device());
    if (painted) {
        {
            // The surface lets go of the painter before the painter ends.
            QtDrawSurface surface(painter);
            pages(surface, job->device().pageLayout());
        }
        painted = painter.end();
    }
    const WriteResult done = job->finish(painted);
    // The cursor is restored before tell(), whose message box waits for the user.
    QApplication::restoreOverrideCursor();
    job->tell(parent, *context.messages, names.caption, done);
    return true;
}

}  // namespace kestrova::app

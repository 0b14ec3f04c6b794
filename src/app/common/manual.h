#pragma once

#include <QString>

class QWidget;

namespace kestrova::app {

struct AppContext;

// The manual's first page: installed beside the program (prefix/share/kestrova/manual),
// else the one in the source tree for a program run from its build folder.
QString manualIndexPath();

// ﾍﾙﾌﾟ of every window: the manual in the browser; with no browser, where the manual is,
// so the user can open it some other way.
void showManual(AppContext& context, QWidget* parent);

// ﾊﾞｰｼﾞｮﾝ情報 of every window: the version window, modal over the parent.
void showVersionWindow(AppContext& context, QWidget* parent);

}  // namespace kestrova::app

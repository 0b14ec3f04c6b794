#pragma once

class QCoreApplication;

namespace kestrova::app {

// Loads Qt's own Japanese texts (file dialogs, page setup, standard buttons) when the
// system has them; false when it does not, and Qt then speaks English.
bool installQtTranslation(QCoreApplication& app);

}  // namespace kestrova::app

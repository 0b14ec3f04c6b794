#pragma once

#include <QLineEdit>

namespace kestrova::app {

// Text1: where every grid value is typed. Enter commits; any other key first
// selects from the caret to the end, so the typed character replaces it.
class EntryBox : public QLineEdit {
    Q_OBJECT
public:
    explicit EntryBox(QWidget* parent = nullptr);

signals:
    void entered();
    void focused();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
};

}  // namespace kestrova::app

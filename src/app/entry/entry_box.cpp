/*
 * A line edit for value entry that emits entered on Return or Enter and swallows the key. It emits
 * focused after gaining the focus. Before a printable key with no selection, it selects from the
 * caret to the end, so the key overwrites the rest.
 */
#include "app/entry/entry_box.h"

#include <QKeyEvent>

namespace kestrova::app {

EntryBox::EntryBox(QWidget* parent) : QLineEdit(parent) {
    setObjectName(QStringLiteral("Text1"));
    QFont f(QStringLiteral("MS UI Gothic"));
    f.setPointSize(12);
    setFont(f);
}

void EntryBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        emit entered();
        return;
    }
    if (!event->text().isEmpty() && event->text().at(0).isPrint()) {
        int caret = cursorPosition();
        if (!hasSelectedText()) setSelection(caret, static_cast<int>(text().size()) - caret);
    }
    QLineEdit::keyPressEvent(event);
}

void EntryBox::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    emit focused();
}

}  // namespace kestrova::app

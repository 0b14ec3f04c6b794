/*
 * Maps the program's message kinds onto a QMessageBox and turns the pressed button back into a
 * MessageAnswer. The icon chooses the box's icon, and the button set chooses which buttons appear
 * and their Japanese labels. The box runs modally over the parent until it is answered.
 */
#include "app/common/message_service.h"

#include <QAbstractButton>
#include <QMessageBox>

namespace kestrova::app {

MessageAnswer QtMessageService::show(QWidget* parent, const QString& text, const QString& caption,
                                     MessageIcon icon, MessageButtons buttons) {
    QMessageBox box(parent);
    // A question is answered, not minimised or maximised.
    box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowCloseButtonHint);
    box.setWindowTitle(caption);
    box.setText(text);
    switch (icon) {
        case MessageIcon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case MessageIcon::Warning:
        // Exclamation shares Qt's warning icon with Warning.
        case MessageIcon::Exclamation:
            box.setIcon(QMessageBox::Warning);
            break;
        case MessageIcon::Critical:
            box.setIcon(QMessageBox::Critical);
            break;
        case MessageIcon::Question:
            box.setIcon(QMessageBox::Question);
            break;
        case MessageIcon::None:
            break;
    }
    if (buttons == MessageButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // Yes is the default button, so Enter answers yes.
        box.setDefaultButton(QMessageBox::Yes);
        box.button(QMessageBox::Yes)->setText(QStringLiteral("はい(&Y)"));
        box.button(QMessageBox::No)->setText(QStringLiteral("いいえ(&N)"));
        // Any result other than Yes, closing the box included, is taken as No.
        return box.exec() == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
    }
    if (buttons == MessageButtons::SaveDiscardCancel) {
        box.setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Save);
        // Escape answers Cancel, and any result other than Save or Discard is also taken as
        // Cancel.
        box.setEscapeButton(QMessageBox::Cancel);
        box.button(QMessageBox::Save)->setText(QStringLiteral("保存(&S)"));
        box.button(QMessageBox::Discard)->setText(QStringLiteral("保存しない(&N)"));
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("キャンセル"));
        switch (box.exec()) {
            case QMessageBox::Save:
                return MessageAnswer::Save;
            case QMessageBox::Discard:
                return MessageAnswer::Discard;
            default:
                return MessageAnswer::Cancel;
        }
    }
    // Any other button set, Ok included, gets a single OK button and always answers Ok.
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return MessageAnswer::Ok;
}

}  // namespace kestrova::app

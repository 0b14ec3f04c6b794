#pragma once

#include <QString>

class QWidget;

namespace kestrova::app {

enum class MessageIcon { None, Information, Warning, Exclamation, Critical, Question };
// SaveDiscardCancel: 保存 / 保存しない / キャンセル, for work that would be lost.
enum class MessageButtons { Ok, YesNo, SaveDiscardCancel };
enum class MessageAnswer { Ok, Yes, No, Save, Discard, Cancel };

// Every message box and question of the program goes through here, so tests can
// read what was shown and answer it.
class MessageService {
public:
    virtual ~MessageService() = default;
    virtual MessageAnswer show(QWidget* parent, const QString& text, const QString& caption,
                               MessageIcon icon, MessageButtons buttons) = 0;

    MessageAnswer ask(QWidget* parent, const QString& text, const QString& caption) {
        return show(parent, text, caption, MessageIcon::Warning, MessageButtons::YesNo);
    }
    void tell(QWidget* parent, const QString& text, const QString& caption, MessageIcon icon) {
        show(parent, text, caption, icon, MessageButtons::Ok);
    }
};

// Real message boxes.
class QtMessageService : public MessageService {
public:
    MessageAnswer show(QWidget* parent, const QString& text, const QString& caption,
                       MessageIcon icon, MessageButtons buttons) override;
};

}  // namespace kestrova::app

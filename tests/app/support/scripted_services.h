/*
 * Test doubles for the message and file-dialog services: each call is recorded, then answered from
 * a first-in, first-out queue filled ahead of time by answerNext. When that queue is empty, a
 * message gets a default answer chosen by its button set, and a file dialog gets an empty path.
 * Only the message service has clear, which drops both its record and its queue.
 */
#pragma once

#include <QString>
#include <deque>
#include <vector>

#include "app/common/file_dialog_service.h"
#include "app/common/message_service.h"

namespace kestrova::app::testing {

// Records each message and answers from a script (Yes, Ok or Discard when the script
// has run out).
class ScriptedMessageService : public MessageService {
public:
    struct Shown {
        QString text;
        QString caption;
        MessageIcon icon;
        MessageButtons buttons;
    };
    MessageAnswer show(QWidget*, const QString& text, const QString& caption, MessageIcon icon,
                       MessageButtons buttons) override {
        // Recorded before the answer is chosen, so shown() lists scripted and default answers
        // alike, in call order.
        shown_.push_back({text, caption, icon, buttons});
        if (!script_.empty()) {
            MessageAnswer a = script_.front();
            script_.pop_front();
            return a;
        }
        // Defaults by button set: SaveDiscardCancel gives Discard, YesNo gives Yes, and any other
        // set gives Ok.
        if (buttons == MessageButtons::SaveDiscardCancel) return MessageAnswer::Discard;
        return buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
    }
    void answerNext(MessageAnswer a) { script_.push_back(a); }
    const std::vector<Shown>& shown() const { return shown_; }
    void clear() {
        shown_.clear();
        script_.clear();
    }

private:
    std::deque<MessageAnswer> script_;
    std::vector<Shown> shown_;
};

// Answers file dialogs from a script (cancel when it has run out) and records the
// requests.
class ScriptedFileDialogService : public FileDialogService {
public:
    QString openFile(QWidget*, const FileDialogRequest& request) override { return next(request); }
    QString saveFile(QWidget*, const FileDialogRequest& request) override { return next(request); }
    void answerNext(const QString& path) { script_.push_back(path); }
    const std::vector<FileDialogRequest>& requests() const { return requests_; }

private:
    QString next(const FileDialogRequest& request) {
        // openFile and saveFile share this one queue, so a scripted path answers whichever dialog
        // comes next.
        requests_.push_back(request);
        if (script_.empty()) return {};
        QString path = script_.front();
        script_.pop_front();
        return path;
    }

    std::deque<QString> script_;
    std::vector<FileDialogRequest> requests_;
};

}  // namespace kestrova::app::testing

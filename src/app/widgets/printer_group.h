#pragma once

#include <QGroupBox>

class QComboBox;
class QLabel;
class QPushButton;

namespace kestrova::app {

class MessageService;
class PrinterChoice;

// The ﾌﾟﾘﾝﾀ frame of the print window and the template designer: the printer list, its
// device name, its paper, and the properties button. Choosing a printer in the list
// makes it the printer of the next run, or says "該当するプリンタがありません".
class PrinterGroup : public QGroupBox {
    Q_OBJECT
public:
    // `caption` is the message's caption: the owning window's.
    PrinterGroup(PrinterChoice& printers, MessageService& messages, QString caption,
                 QWidget* parent = nullptr);

    QComboBox* printerList() const { return printerList_; }
    QPushButton* propertiesButton() const { return properties_; }
    // The paper of the current printer under "用紙:".
    void showPaper();

signals:
    void choosing();  // before a choice is tried
    void chosen();    // a printer was chosen: the page may have another size

private:
    void onActivated(int index);

    PrinterChoice& printers_;
    MessageService& messages_;
    QString caption_;
    QComboBox* printerList_;
    QLabel* typeLabel_;
    QLabel* paperLabel_;
    QPushButton* properties_;
};

}  // namespace kestrova::app

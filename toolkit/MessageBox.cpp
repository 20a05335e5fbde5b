#include "toolkit/MessageBox.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>

namespace vexa::toolkit {
namespace {

// Qt breaks a line between a point and the digit after it when the point follows a blank, as in
// "from .0001": an invisible word joiner there keeps the number on one line.
QString withNumbersKeptWhole(const QString& text) {
    QString shown;
    shown.reserve(text.size() + 4);
    for (qsizetype i = 0; i < text.size(); ++i) {
        shown += text.at(i);
        if (text.at(i) == u'.' && i + 1 < text.size() && text.at(i + 1).isDigit())
            shown += QChar(0x2060);
    }
    return shown;
}

} // namespace

void MsgBox(const QString& text, QWidget* parent) {
    const QString shown = withNumbersKeptWhole(text);
    QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), shown, QMessageBox::Ok,
                    parent);
    // The joiners are for the eye only: the label's name is what a screen reader reads.
    for (QLabel* label : box.findChildren<QLabel*>()) {
        if (label->text() == shown)
            label->setAccessibleName(text);
    }
    box.exec();
}

} // namespace vexa::toolkit

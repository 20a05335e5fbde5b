#include "toolkit/MessageBox.h"

#include <QApplication>
#include <QMessageBox>

namespace vexa::toolkit {

void MsgBox(const QString& text) {
    QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

} // namespace vexa::toolkit

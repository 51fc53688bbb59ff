#include "platform/message_box.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>

namespace corvane {

void ShowMessageBox(const QString& text, QWidget* owner, const QString& title) {
    std::fprintf(stderr, "corvane: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, owner);
    box.exec();
}

void ShowModelessWarning(QPointer<QMessageBox>& box, const QString& text, const QString& objectName,
                         QWidget* owner) {
    if (!box) {
        box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Corvane"), text,
                              QMessageBox::Ok, owner);
        box->setObjectName(objectName);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setModal(false);
    } else {
        box->setText(text);
    }
    box->show();
    box->raise();
}

void FatalError(const QString& text) {
    ShowMessageBox(text);
    std::_Exit(255);
}

}  // namespace corvane

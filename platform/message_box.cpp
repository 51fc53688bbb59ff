/*
 * Reports errors to the user. ShowMessageBox always writes to standard error and shows a box only
 * under a widget application. FatalError and RequireLibrary build on it to end the program, and
 * ShowModelessWarning reuses one box per pointer the caller keeps.
 */
#include "platform/message_box.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>

namespace corvane {

void ShowMessageBox(const QString& text, QWidget* owner, const QString& title) {
    std::fprintf(stderr, "corvane: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
    // Without a QApplication no widget can be made, so the standard error line is all that is
    // shown.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, owner);
    box.exec();
}

void ShowModelessWarning(QPointer<QMessageBox>& box, const QString& text, const QString& objectName,
                         QWidget* owner) {
    // The box deletes itself on close, which turns the QPointer null, so the next call makes a
    // fresh box.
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
    // _Exit skips atexit handlers and static destructors.
    std::_Exit(255);
}

void RequireLibrary(SharedLibrary::LoadStatus status, const char* displayName,
                    const std::string& missing, const std::string& loaderError) {
    switch (status) {
    case SharedLibrary::LoadStatus::Ok:
        return;
    case SharedLibrary::LoadStatus::NotFound:
        if (!loaderError.empty()) {
            std::fprintf(stderr, "corvane: %s\n", loaderError.c_str());
        }
        // FatalError never returns, so no case falls into the next.
        FatalError(QStringLiteral("Libary file %1 not found!").arg(QLatin1String(displayName)));
    case SharedLibrary::LoadStatus::MissingEntryPoint:
        FatalError(QStringLiteral("Libary file %1 has no entry point %2!")
                       .arg(QLatin1String(displayName), QString::fromStdString(missing)));
    }
}

}  // namespace corvane

// message_box.h - a message box with one OK button.
#ifndef CORVANE_PLATFORM_MESSAGE_BOX_H
#define CORVANE_PLATFORM_MESSAGE_BOX_H

#include "platform/shared_library.h"

#include <QMessageBox>
#include <QPointer>
#include <QString>

class QWidget;

namespace corvane {

// Shows `text` modally with an OK button and writes it to standard error, so
// the text reaches a user who started the program from a terminal or a log.
void ShowMessageBox(const QString& text, QWidget* owner = nullptr,
                    const QString& title = QStringLiteral("Corvane"));

// Shows `text` in a modeless warning box named `objectName`, so the polls and
// the tick keep running behind it.  A box of the same call site still open
// (held in `box`) takes the new text instead of a second window opening.
void ShowModelessWarning(QPointer<QMessageBox>& box, const QString& text, const QString& objectName,
                         QWidget* owner = nullptr);

// A fatal start-up error: the message box, then exit code -1 (255) at once,
// without clean-up.
[[noreturn]] void FatalError(const QString& text);

// Returns when one of our libraries was bound (`status` Ok); otherwise ends
// the program through FatalError, saying that the file (`displayName`, as
// the user knows it) was not found, or which entry point it lacks.  The
// loader's own reason, when there is one, goes to standard error first.
void RequireLibrary(SharedLibrary::LoadStatus status, const char* displayName,
                    const std::string& missing, const std::string& loaderError);

}  // namespace corvane

#endif  // CORVANE_PLATFORM_MESSAGE_BOX_H

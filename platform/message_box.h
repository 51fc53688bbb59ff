// message_box.h - a message box with one OK button.
#ifndef CORVANE_PLATFORM_MESSAGE_BOX_H
#define CORVANE_PLATFORM_MESSAGE_BOX_H

#include <QString>

class QWidget;

namespace corvane {

// Shows `text` modally with an OK button and writes it to standard error, so
// the text reaches a user who started the program from a terminal or a log.
void ShowMessageBox(const QString& text, QWidget* owner = nullptr,
                    const QString& title = QStringLiteral("Corvane"));

// A fatal start-up error: the message box, then exit code -1 (255) at once,
// without clean-up.
[[noreturn]] void FatalError(const QString& text);

}  // namespace corvane

#endif  // CORVANE_PLATFORM_MESSAGE_BOX_H

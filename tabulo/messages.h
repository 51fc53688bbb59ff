// messages.h - how the library tells its host about a failure.
#ifndef TABULO_MESSAGES_H
#define TABULO_MESSAGES_H

namespace tabulo {

using MessageHandler = void (*)(const char* title, const char* text);

// Null restores the default, standard error.
void SetMessageHandler(MessageHandler handler);
void ShowMessage(const char* title, const char* text);

}  // namespace tabulo

#endif  // TABULO_MESSAGES_H

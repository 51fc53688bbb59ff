// physmem_messages.h - how a library tells its host about a failure.  Each library
// that links this gets its own handler (the libraries' version scripts keep
// these symbols local).
#ifndef PHYSMEM_PHYSMEM_MESSAGES_H
#define PHYSMEM_PHYSMEM_MESSAGES_H

namespace physmem {

using MessageHandler = void (*)(const char* title, const char* text);

// Null restores the default: "title: text" on standard error.
void SetMessageHandler(MessageHandler handler);
void ShowMessage(const char* title, const char* text);

}  // namespace physmem

#endif  // PHYSMEM_PHYSMEM_MESSAGES_H

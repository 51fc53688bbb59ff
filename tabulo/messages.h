// messages.h - how the library tells its host about a failure.
#ifndef TABULO_MESSAGES_H
#define TABULO_MESSAGES_H

#include "physmem/physmem_messages.h"

namespace tabulo {

// Null restores the default, standard error.
using physmem::MessageHandler;
using physmem::SetMessageHandler;
using physmem::ShowMessage;

}  // namespace tabulo

#endif  // TABULO_MESSAGES_H

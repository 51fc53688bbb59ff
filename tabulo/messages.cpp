/*
 * Forwards the host's message handler to the shared message code.
 */
#include "tabulo/messages.h"

#include "tabulo/tabulo.h"

extern "C" void DMI_SetMessageHandler(void (*handler)(const char* title, const char* text)) {
    tabulo::SetMessageHandler(handler);
}

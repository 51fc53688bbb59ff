#include "messages.h"

#include <cstdio>

#include "tabulo.h"

namespace tabulo {

namespace {

void WriteToStandardError(const char* title, const char* text) {
    if (title[0] != '\0') {
        std::fprintf(stderr, "%s: %s\n", title, text);
    } else {
        std::fprintf(stderr, "%s\n", text);
    }
}

MessageHandler g_handler = WriteToStandardError;

}  // namespace

void SetMessageHandler(MessageHandler handler) {
    g_handler = handler != nullptr ? handler : WriteToStandardError;
}

void ShowMessage(const char* title, const char* text) {
    g_handler(title != nullptr ? title : "", text != nullptr ? text : "");
}

}  // namespace tabulo

extern "C" void DMI_SetMessageHandler(void (*handler)(const char* title, const char* text)) {
    tabulo::SetMessageHandler(handler);
}

/*
 * Holds one process-wide message handler. ShowMessage passes it the title and text with null
 * turned into "", and SetMessageHandler(nullptr) restores writing to standard error.
 */
#include "physmem/physmem_messages.h"

#include <cstdio>

namespace physmem {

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

}  // namespace physmem

/*
 * Formats a diagnostic line into a fixed 1024-byte buffer and hands it to the single receiver set
 * by SetTraceReceiver; with none set, nothing is formatted.
 */
#include "tabulo/trace.h"

#include <cstdarg>
#include <cstdio>

namespace tabulo {

namespace {

TraceReceiver g_receiver = nullptr;

}  // namespace

int DmiTrace(const char* format, ...) {
    if (g_receiver == nullptr) {
        return 1;
    }
    char line[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    g_receiver(line);
    return 1;
}

void SetTraceReceiver(TraceReceiver receiver) { g_receiver = receiver; }

}  // namespace tabulo

// trace.h - the program's trace: one line per step of start-up and of the
// monitoring cycle, for a trace viewer listening on a datagram socket.
#ifndef CORVANE_PLATFORM_TRACE_H
#define CORVANE_PLATFORM_TRACE_H

namespace corvane {

// Formats like printf, appends "\r\n" and sends the text (without a NUL) as
// one datagram to $XDG_RUNTIME_DIR/MfxTraceWindow when a receiver is bound
// there, else to the debug log category "corvane.trace", which is silent
// unless QT_LOGGING_RULES enables it.  Always returns 1.
int TraceLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace corvane

#endif  // CORVANE_PLATFORM_TRACE_H

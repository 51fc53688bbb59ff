// trace.h - the library's diagnostic sink.
#ifndef TABULO_TRACE_H
#define TABULO_TRACE_H

namespace tabulo {

// Takes a printf-style line and, unless a receiver is attached, does nothing
// with it: this is where a diagnostic log can be attached.  Always returns 1.
int DmiTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Attaches a receiver of the formatted lines (without a line end); null,
// the default, drops them unformatted.  Not exported: for the tests and for
// a diagnostic build.
using TraceReceiver = void (*)(const char* line);
void SetTraceReceiver(TraceReceiver receiver);

}  // namespace tabulo

#endif  // TABULO_TRACE_H

// trace.h - the library's diagnostic sink.
#ifndef TABULO_TRACE_H
#define TABULO_TRACE_H

namespace tabulo {

// Takes a printf-style line and does nothing with it: this is where a
// diagnostic log can be attached.  Always returns 1.
int DmiTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace tabulo

#endif  // TABULO_TRACE_H

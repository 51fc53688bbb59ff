#include "trace.h"

namespace tabulo {

int DmiTrace(const char* format, ...) {
    (void)format;
    return 1;
}

}  // namespace tabulo

// instance_lock.h - one running instance per machine.
#ifndef CORVANE_PLATFORM_INSTANCE_LOCK_H
#define CORVANE_PLATFORM_INSTANCE_LOCK_H

namespace corvane {

// Binds the abstract-namespace Unix socket `name` and keeps it bound until
// the process ends, so a crashed holder frees it.  True when this process now
// holds it; false when another process does (or the socket cannot be made,
// in which case running twice is the lesser harm and true is returned).
bool AcquireInstanceLock(const char* name);

}  // namespace corvane

#endif  // CORVANE_PLATFORM_INSTANCE_LOCK_H

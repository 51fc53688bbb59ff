/* Preloaded in front of libudev: a udev context can never be made. */
#include <stddef.h>

struct udev;

struct udev* udev_new(void) {
    return NULL;
}

/*
 * devrin-list: prints what libdevrin.so lists, one line per device:
 * class key, class name and device name, separated by tabs.  Classes are
 * counted and walked the way the program does it: index after index until
 * the library answers 0.  Exit status 2 when DI_Start finds no device
 * information.  Written in C, so it also shows that devrin.h serves C callers.
 */
#include <stdio.h>

#include "devrin/devrin.h"

int main(void) {
    char key[DEVRIN_TEXT_SIZE];
    char className[DEVRIN_TEXT_SIZE];
    char device[DEVRIN_TEXT_SIZE];
    int classCount = 0;
    int c;

    if (DI_Start() <= 0) {
        fprintf(stderr, "devrin-list: no device information\n");
        return 2;
    }
    while (DI_EnumDeviceInformation(classCount, 0, key, className, device)) {
        ++classCount;
    }
    for (c = 0; c < classCount; ++c) {
        int d;
        for (d = 0; DI_EnumDeviceInformation(c, d, key, className, device); ++d) {
            printf("%s\t%s\t%s\n", key, className, device);
        }
    }
    return 0;
}

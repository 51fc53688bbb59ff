/*
 * A caller of the libraries as corvane-dev serves it: the headers by their
 * installed names, the libraries through pkg-config.  It reads the simulated
 * chip (SENVIK_SIMULATE) and prints the chip name and +12V; each of the
 * other libraries is called once, through a function that reads nothing of
 * the machine.
 */
#include <devrin/devrin.h>
#include <pellix/pellix.h>
#include <senvik/senvik.h>
#include <tabulo/tabulo.h>

#include <stdio.h>
#include <string.h>

int main(void) {
    ChipInfo info;

    DMI_SetMessageHandler(NULL);
    PellixSetMessageHandler(NULL);
    DI_SetMessageHandler(NULL);
    if (!DRV_OpenDevFile()) {
        fprintf(stderr, "no chip\n");
        return 1;
    }
    memset(&info, 0, sizeof info);
    if (!DRV_Initial(&info)) {
        fprintf(stderr, "no chip information\n");
        DRV_CloseDevFile();
        return 1;
    }
    printf("%s %.1f\n", info.chipName, DRV_VinP12Voltage());
    DRV_CloseDevFile();
    return 0;
}

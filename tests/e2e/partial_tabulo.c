/* A DMI library that has its session calls but none of its getters, for the
 * start-up test that a library without one of the entry points is refused
 * by name. */
int DMI_Open(void) { return 1; }
int DMI_Close(void) { return 1; }
int DMI_Initial(void) { return 0; }
void DMI_SetMessageHandler(void (*handler)(const char*, const char*)) { (void)handler; }

/* A sensor library that lacks DRV_PWRFanSpeed, for the start-up test that a
 * library without one of the entry points is refused by name. */
#include <stdint.h>

int DRV_OpenDevFile(void) { return 1; }
int DRV_CloseDevFile(void) { return 1; }
int DRV_Initial(void* info) {
    (void)info;
    return 1;
}
double DRV_VinP12Voltage(void) { return 12.0; }
double DRV_VinN12Voltage(void) { return -12.0; }
double DRV_VinP5Voltage(void) { return 5.0; }
double DRV_VinN5Voltage(void) { return -5.0; }
double DRV_VinP3_3Voltage(void) { return 3.3; }
double DRV_VCoreaVoltage(void) { return 1.5; }
int DRV_CPUTemperature(float* c, uint32_t* raw) {
    *c = 40.0f;
    *raw = 0;
    return 1;
}
int DRV_SYSTemperature(float* c, uint32_t* raw) {
    *c = 30.0f;
    *raw = 0;
    return 1;
}
int DRV_CPUFanSpeed(void) { return 4000; }
int DRV_CHAFanSpeed(void) { return 2000; }

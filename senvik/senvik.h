/*
 * senvik.h - the sensor library's C interface.
 *
 * libsenvik.so reads the board's hardware-monitoring chip: six voltages, two
 * temperatures and two fan speeds.  It exports exactly the functions declared
 * here (a linker version script keeps everything else local).  The last five,
 * DRV_ChannelPresent, DRV_ChannelLimits, DRV_ChannelReadOk, DRV_ChannelSource
 * and DRV_ChannelTraits, are optional for callers: a library without them is
 * still a complete sensor library.  All calls are
 * made from one thread; none of them blocks for long.
 *
 * Two sources, chosen by DRV_OpenDevFile:
 *   - SENVIK_SIMULATE set to a file name: a simulated chip described by that
 *     file (one "key = value" a line, see the README of senvik/),
 *   - otherwise the real chip, through libsensors: the reference-design
 *     dividers of the known chips, then the system's sensors configuration,
 *     whose own compute lines win.
 *
 * Results follow one rule: int 1 is success, 0 failure.  A channel the board
 * does not carry reads 0.0 (a fan -1), and DRV_ChannelPresent tells which
 * channels are real.  A read of a carried channel can fail (the driver was
 * unloaded, the device unplugged, the input file is gone or holds no
 * number): the voltage readers then return NaN, the temperature readers
 * store NaN through *celsius and 0 through *raw, the fan readers return -1,
 * and DRV_ChannelReadOk says 0 for that channel until a read succeeds again.
 * No failed read is ever passed on as a figure.  Each failure is reported
 * once on standard error, naming the input, and so is its recovery.  A chip
 * that went away is looked for again (at most every few seconds while a read
 * fails), also when it comes back under another hwmon number.
 */
#ifndef SENVIK_SENVIK_H
#define SENVIK_SENVIK_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Filled by DRV_Initial; the caller zero-fills it first.  48 bytes. */
typedef struct ChipInfo {
    int16_t busInterface; /* small number for the bus type (ISA, SMBus, ...) */
    int16_t ioBase;       /* the chip's I/O base or bus address */
    uint32_t chipId;      /* identifies the chip family, see below */
    char chipName[40];    /* NUL-terminated, e.g. "w83627hf-isa-0290" */
} ChipInfo;

/* Chip ids the program knows; any other id selects its generic defaults. */
enum {
    SENVIK_CHIP_W83782D = 0x30,
    SENVIK_CHIP_VIA686A = 0x6861106,
    SENVIK_CHIP_PC87366 = 0xE9,
    SENVIK_CHIP_SIS5595 = 0x11039,
    SENVIK_CHIP_W83627HF = 0x21,
    SENVIK_CHIP_IT8705 = 0x90,
    SENVIK_CHIP_SMSC47M192 = 0x55,
    SENVIK_CHIP_UNKNOWN = 0x7FFFFFFF
};

/* Channels, in the order of DRV_ChannelPresent's argument. */
enum {
    SENVIK_P12V = 0,
    SENVIK_N12V = 1,
    SENVIK_P5V = 2,
    SENVIK_N5V = 3,
    SENVIK_P3V3 = 4,
    SENVIK_VCORE = 5,
    SENVIK_CPU_TEMP = 6,
    SENVIK_SYS_TEMP = 7,
    SENVIK_CPU_FAN = 8,
    SENVIK_CHASSIS_FAN = 9,
    SENVIK_CHANNEL_COUNT = 10
};

/* Opens the sensor source.  Returns 1, or 0 when no usable chip is found
 * (the reason goes to standard error). */
int DRV_OpenDevFile(void);

/* Releases the sensor source.  Returns 1. */
int DRV_CloseDevFile(void);

/* Picks the monitoring chip and fills *info.  Returns 1, or 0 on failure. */
int DRV_Initial(ChipInfo* info);

/* Voltages in volts; the negative rails read negative; NaN when the read
 * failed. */
double DRV_VinP12Voltage(void);
double DRV_VinN12Voltage(void);
double DRV_VinP5Voltage(void);
double DRV_VinN5Voltage(void);
double DRV_VinP3_3Voltage(void);
double DRV_VCoreaVoltage(void);

/* Temperatures in degrees Celsius through *celsius; *raw receives the value
 * in thousandths of a degree as a 32-bit two's-complement number (0 when the
 * channel is not carried or the read failed; *celsius is then NaN).  Either
 * pointer may be null.  Both return 1. */
int DRV_CPUTemperature(float* celsius, uint32_t* raw);
int DRV_SYSTemperature(float* celsius, uint32_t* raw);

/* Fan speeds in rpm; -1 when the fan is not detected, 0 when it stands.  A
 * failed read also gives -1: DRV_ChannelReadOk tells the two apart. */
int DRV_CPUFanSpeed(void);
int DRV_CHAFanSpeed(void);

/* Power-supply fan: not measured.  Always -1. */
int DRV_PWRFanSpeed(void);

/* 1 when the board carries channel (0..9, SENVIK_P12V ...), else 0. */
int DRV_ChannelPresent(int channel);

/* The warning limits the chip itself holds for channel, in the channel's
 * unit: what its driver reports through libsensors' min and max
 * subfeatures, scaled by the configuration like the reading (what `sensors`
 * shows as min and max), or a simulated chip's "<key>.min" and "<key>.max"
 * lines.  *lower receives the minimum and *upper the maximum where the chip
 * reports them; a limit it does not report leaves its variable untouched.
 * When both are reported the smaller one goes to *lower.  Either pointer may
 * be null.  Returns 1 when the chip reports at least one of the two, 0 when
 * it reports neither or does not carry the channel.  A value the chip holds
 * is passed on as it is: a fan minimum of 0, say, often means "no limit set". */
int DRV_ChannelLimits(int channel, double* upper, double* lower);

/* 1 when the last read of channel (0..9) measured a value, 0 when it failed,
 * when the channel has not been read yet, and when the board does not carry
 * it.  Ask it right after the channel's reader. */
int DRV_ChannelReadOk(int channel);

/* Where channel is read from, as `sensors` names it: "<chip> <label>", for
 * example "nct6798-isa-0290 CPUTIN" (a simulated chip gives its file's key).
 * Copies at most size - 1 bytes and a NUL to text.  Returns 1, or 0 when the
 * board does not carry the channel or text is null or size < 1. */
int DRV_ChannelSource(int channel, char* text, int size);

/* What the library knows of the input behind a channel, for limits that a
 * healthy machine does not cross from the first start. */
enum {
    SENVIK_TRAIT_PROCESSOR = 0x1,     /* the processor's own sensor */
    SENVIK_TRAIT_FIRMWARE_FAN = 0x2,  /* a fan the firmware runs; it may stand when idle */
    SENVIK_TRAIT_FANS_ELSEWHERE = 0x4 /* no fan header of the board turns: the fans are
                                         run from elsewhere (a management controller) */
};

/* *traits receives the SENVIK_TRAIT_* bits of channel.  For a temperature,
 * *high receives the highest reading meant in normal use, where known: the
 * sensor's own high limit when it is a sane one, else its critical limit less
 * a margin, else the rating of the processor family; left untouched when
 * unknown.  Either pointer may be null.  Returns 1, or 0 when the board does
 * not carry the channel. */
int DRV_ChannelTraits(int channel, unsigned* traits, double* high);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
static_assert(sizeof(ChipInfo) == 48, "ChipInfo must stay 48 bytes");
#endif

#endif /* SENVIK_SENVIK_H */

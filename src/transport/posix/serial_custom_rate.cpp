/*
 * Sets and reads serial rates through the kernel's termios2 calls, which take the rate as a plain
 * number.
 */
#include "transport/posix/serial_custom_rate.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

int SetCustomSerialRate(int fd, int baud)
{
    struct termios2 settings {};
    if (ioctl(fd, TCGETS2, &settings) != 0)
        return -1;
    // Both rate fields, output and the input one shifted by IBSHIFT, must be cleared before BOTHER
    // goes in.
    settings.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
    settings.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    settings.c_ispeed = static_cast<speed_t>(baud);
    settings.c_ospeed = static_cast<speed_t>(baud);
    return ioctl(fd, TCSETS2, &settings) == 0 ? 0 : -1;
}

int GetSerialRate(int fd)
{
    struct termios2 settings {};
    if (ioctl(fd, TCGETS2, &settings) != 0)
        return -1;
    return static_cast<int>(settings.c_ospeed);
}

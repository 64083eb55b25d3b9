#include "transport/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "transport/serial_custom_rate.h"

std::string SerialDeviceName(int portNumber)
{
    const std::string variable = "MORVANE_COM" + std::to_string(portNumber);
    if (const char* mapped = std::getenv(variable.c_str()); mapped != nullptr && *mapped != '\0')
        return mapped;
    return "/dev/ttyS" + std::to_string(portNumber - 1);
}

int OpenSerialPort(int portNumber, SerialPort& record)
{
    const std::string device = SerialDeviceName(portNumber);
    // Non-blocking, so that opening never waits for a carrier and writes can
    // be bounded in time.
    int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    std::printf("trying to open port: %s # %d\n", device.c_str(), portNumber);
    std::fflush(stdout);
    if (fd < 0)
        return -1;
    // Exclusive use: another holder's lock or exclusive mode makes this fail.
    // The lock also stops a second copy running as root, which TIOCEXCL lets through.
    int alreadyExclusive = 0;
    if (ioctl(fd, TIOCGEXCL, &alreadyExclusive) == 0 && alreadyExclusive != 0) {
        close(fd);
        return -1;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return -1;
    }
    if (ioctl(fd, TIOCEXCL) != 0) {
        flock(fd, LOCK_UN);
        close(fd);
        return -1;
    }
    record.hPort = fd;
    return portNumber;
}

termios SerialLineSettings(const termios& current)
{
    termios settings = current;
    settings.c_cflag &= ~(CSIZE | PARODD | CSTOPB);
    settings.c_cflag |= CS8 | PARENB | CREAD | CLOCAL;
    settings.c_oflag &= ~OPOST;
    settings.c_iflag &= ~(INLCR | IGNCR | ICRNL | ISTRIP | IUCLC | BRKINT);
    settings.c_lflag &= ~(ICANON | ECHO | ECHOE | ECHONL | ISIG | IEXTEN);
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    return settings;
}

speed_t StandardSpeed(int baud)
{
    switch (baud) {
    case 50: return B50;
    case 75: return B75;
    case 110: return B110;
    case 134: return B134;
    case 150: return B150;
    case 200: return B200;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 1800: return B1800;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    case 460800: return B460800;
    case 921600: return B921600;
    default: return 0;
    }
}

int SetSerialParams(SerialPort& record, int baud)
{
    termios current{};
    if (record.hPort < 0 || tcgetattr(record.hPort, &current) != 0)
        return -1;
    // A rate of 0 would hang up the line rather than set a speed.
    if (baud <= 0)
        return -1;
    termios settings = SerialLineSettings(current);
    const speed_t speed = StandardSpeed(baud);
    if (speed != 0 && (cfsetispeed(&settings, speed) != 0 || cfsetospeed(&settings, speed) != 0))
        return -1;
    if (tcsetattr(record.hPort, TCSANOW, &settings) != 0)
        return -1;
    return speed != 0 ? 0 : SetCustomSerialRate(record.hPort, baud);
}

int SetSerialTimeouts(SerialPort& record)
{
    // Reads are never made and writes carry their own deadline; all that is
    // left to check is that the port still answers.
    termios current{};
    return record.hPort >= 0 && tcgetattr(record.hPort, &current) == 0 ? 0 : -1;
}

void CloseSerialPort(SerialPort& record)
{
    if (record.hPort < 0)
        return;
    // Exclusive use belongs to the terminal, not to the descriptor: give it
    // up first, or the port would stay barred while anyone else has it open.
    ioctl(record.hPort, TIOCNXCL);
    flock(record.hPort, LOCK_UN);
    close(record.hPort);
    record.hPort = -1;
}

void WriteSerialFrame(SerialPort& record, std::string_view frame)
{
    using Clock = std::chrono::steady_clock;
    std::optional<Clock::time_point> deadline;  // taken once the line first pushes back
    std::size_t written = 0;
    while (record.hPort >= 0 && written < frame.size()) {
        const ssize_t n = write(record.hPort, frame.data() + written, frame.size() - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return;  // the device is gone; the frame is lost
        if (!deadline)
            deadline = Clock::now() + std::chrono::milliseconds(kSerialWriteMsPerChar * frame.size() +
                                                                kSerialWriteMsConstant);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now()).count();
        if (left <= 0)
            return;  // timed out
        pollfd ready{record.hPort, POLLOUT, 0};
        poll(&ready, 1, static_cast<int>(left));
    }
}

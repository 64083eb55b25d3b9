#include "transport/serial_port.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "base/diagnostic_text.h"
#include "base/hot_path.h"
#include "transport/posix/device_holders.h"
#include "transport/posix/port_mapping.h"
#include "transport/posix/serial_custom_rate.h"
#include "transport/posix/serial_line_settings.h"
#include "transport/serial_platform.h"

namespace {

// Descriptors of the ports open now, so that an ending the window does not
// see (a lost display) can still give them up. Never destroyed: it is read
// while the process exits, after static objects may already be gone.
std::vector<int>& OpenPorts()
{
    static auto* const ports = new std::vector<int>;
    return *ports;
}

// What the driver still holds to send gets a frame's bound to go out, then
// is dropped: a stalled line would otherwise hold close() (a serial driver
// waits up to 30 s for it) and with it the end of the program.
void DrainWithinBound(int fd)
{
    constexpr int kMostMs = 300;
    int pending = 0;
    if (ioctl(fd, TIOCOUTQ, &pending) != 0 || pending <= 0)
        return;
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(std::min(kSerialWriteMsPerChar * pending + kSerialWriteMsConstant, kMostMs));
    while (pending > 0 && std::chrono::steady_clock::now() < deadline) {
        usleep(2000);
        if (ioctl(fd, TIOCOUTQ, &pending) != 0)
            return;
    }
    if (pending > 0)
        tcflush(fd, TCOFLUSH);
}

void GiveUpPort(int fd)
{
    DrainWithinBound(fd);
    // Exclusive use belongs to the terminal, not to the descriptor: give it
    // up first, or the port would stay barred while anyone else has it open.
    ioctl(fd, TIOCNXCL);
    flock(fd, LOCK_UN);
    close(fd);
}

std::string InUseReason(const std::string& device)
{
    const std::string holders = JoinHolders(OtherDeviceHolders(device));
    return holders.empty() ? "in use by another program" : "in use by another program: " + holders;
}

// Permission is given by the group that owns the device (dialout on most systems).
std::string PermissionReason(const std::string& device)
{
    struct stat info {};
    const group* owner = stat(device.c_str(), &info) == 0 ? getgrgid(info.st_gid) : nullptr;
    if (owner == nullptr || info.st_gid == 0)
        return "permission denied";
    const std::string name = owner->gr_name;
    return "permission denied; join the group '" + name + "' that owns the device (sudo usermod -aG " + name +
           " $USER, then log in again)";
}

std::string OpenFailureReason(int error, const std::string& device)
{
    switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO: return "no such device";
    case EACCES:
    case EPERM: return PermissionReason(device);
    case EBUSY: {
        const std::string reason = InUseReason(device);
        // Only an ended program's leftover exclusive mark bars a device nobody holds.
        return reason == "in use by another program"
                   ? "marked for exclusive use, though no program holds it; only root may clear the mark"
                   : reason;
    }
    default: return std::strerror(error);
    }
}

// Leaves the reason in the record; -1 is every serial routine's failure.
int Fail(SerialPort& record, std::string reason)
{
    record.failure = std::move(reason);
    return -1;
}

// Exclusive use: another holder's lock or exclusive mode refuses the port.
// The lock also stops a second copy running as root, which TIOCEXCL lets
// through. An exclusive mark that nobody holds is a leftover of a program
// that was killed while a pty's other side stayed open: it is cleared.
int TakeExclusiveUse(int fd, SerialPort& record)
{
    int markedExclusive = 0;
    if (ioctl(fd, TIOCGEXCL, &markedExclusive) == 0 && markedExclusive != 0) {
        if (!OtherDeviceHolders(record.device).empty())
            return Fail(record, InUseReason(record.device));
        ioctl(fd, TIOCNXCL);
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
        return Fail(record, InUseReason(record.device));
    if (ioctl(fd, TIOCEXCL) != 0) {
        flock(fd, LOCK_UN);
        return Fail(record, std::string("exclusive use refused: ") + std::strerror(errno));
    }
    return 0;
}

}  // namespace

std::string SerialDeviceName(int portNumber)
{
    const std::string variable = "MORVANE_COM" + std::to_string(portNumber);
    if (const char* mapped = std::getenv(variable.c_str()); mapped != nullptr && *mapped != '\0')
        return mapped;
    if (const auto stored = StoredPortMapping().find(portNumber); stored != StoredPortMapping().end())
        return stored->second;
    return "/dev/ttyS" + std::to_string(portNumber - 1);
}

std::optional<CanBitRate> CanAdapterRateOf(int portNumber)
{
    if (const auto marked = StoredCanAdapters().find(portNumber); marked != StoredCanAdapters().end())
        return marked->second;
    return std::nullopt;
}

int OpenLocalLine(SerialPort& record)
{
    record.failure.clear();
    record.lost = false;
    // Non-blocking, so that opening never waits for a carrier and writes can
    // be bounded in time.
    const int fd = open(record.device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Fail(record, OpenFailureReason(errno, record.device));
    if (!isatty(fd)) {
        close(fd);
        return Fail(record, "not a serial device");
    }
    if (TakeExclusiveUse(fd, record) != 0) {
        close(fd);
        return -1;
    }
    record.hPort = fd;
    OpenPorts().push_back(fd);
    return 0;
}

termios SerialLineSettings(const termios& current, bool evenParity)
{
    termios settings = current;
    settings.c_cflag &= ~(CSIZE | PARODD | CSTOPB | PARENB);
    settings.c_cflag |= CS8 | CREAD | CLOCAL | (evenParity ? PARENB : 0);
    settings.c_oflag &= ~OPOST;
    settings.c_iflag &= ~(INLCR | IGNCR | ICRNL | ISTRIP | IUCLC | BRKINT | IXON | IXOFF | IXANY);
    settings.c_lflag &= ~(ICANON | ECHO | ECHOE | ECHONL | ISIG | IEXTEN);
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    return settings;
}

std::string LineSettingsNotHeld(const termios& held)
{
    std::string missing;
    const auto need = [&missing](bool holds, const char* what) {
        if (!holds)
            missing += (missing.empty() ? "" : ", ") + std::string(what);
    };
    need((held.c_cflag & CSIZE) == CS8, "8 data bits");
    need((held.c_cflag & CSTOPB) == 0, "one stop bit");
    need((held.c_cflag & CREAD) != 0, "receiver on");
    need((held.c_oflag & OPOST) == 0, "raw output");
    need((held.c_lflag & (ICANON | ECHO | ISIG)) == 0, "raw input");
    need((held.c_iflag & (IXON | IXOFF)) == 0, "software flow control off");
    return missing;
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

int SetLocalLineParams(SerialPort& record, int baud)
{
    termios current{};
    if (record.hPort < 0 || tcgetattr(record.hPort, &current) != 0)
        return Fail(record, std::string("settings cannot be read: ") + std::strerror(errno));
    // A rate of 0 would hang up the line rather than set a speed.
    if (baud <= 0)
        return Fail(record, "settings refused: speed " + std::to_string(baud));
    termios settings = SerialLineSettings(current, record.evenParity);
    const speed_t speed = StandardSpeed(baud);
    if (speed != 0) {
        cfsetispeed(&settings, speed);
        cfsetospeed(&settings, speed);
    }
    // The call's status is not trusted either way: the C library reports a
    // failure when a driver drops part of a request that changes nothing else
    // (a pty already set up drops even parity again). What the device holds
    // afterwards decides.
    tcsetattr(record.hPort, TCSANOW, &settings);
    if (speed == 0)
        SetCustomSerialRate(record.hPort, baud);
    // A stray XOFF from the device may have stopped output before software
    // flow control went off. What the device sent before the port was opened
    // belongs to no send of this program.
    tcflow(record.hPort, TCOON);
    tcflush(record.hPort, TCIFLUSH);

    termios held{};
    if (tcgetattr(record.hPort, &held) != 0)
        return Fail(record, std::string("settings cannot be read back: ") + std::strerror(errno));
    if (const std::string missing = LineSettingsNotHeld(held); !missing.empty())
        return Fail(record, "settings refused: " + missing);
    if (const int rate = GetSerialRate(record.hPort); rate != baud)
        return Fail(record, "settings refused: speed " + std::to_string(baud) + " (the device runs at " +
                                std::to_string(rate) + ")");
    if (record.evenParity && (held.c_cflag & PARENB) == 0)
        ReportOnStderr(record.device + ": the driver does not hold even parity; frames go out without parity");
    return 0;
}

int SetLocalLineTimeouts(SerialPort& record)
{
    // Reads never wait and writes carry their own deadline; all that is left
    // to check is that the port still answers.
    termios current{};
    if (record.hPort >= 0 && tcgetattr(record.hPort, &current) == 0)
        return 0;
    return Fail(record, std::string("the port does not answer: ") + std::strerror(errno));
}

void CloseLocalLine(SerialPort& record)
{
    if (record.hPort < 0)
        return;
    std::vector<int>& open = OpenPorts();
    open.erase(std::remove(open.begin(), open.end(), record.hPort), open.end());
    GiveUpPort(record.hPort);
    record.hPort = -1;
    record.unsentRest.clear();
    record.lost = false;
}

void ReleaseAllSerialPorts()
{
    for (int fd : OpenPorts())
        GiveUpPort(fd);
    OpenPorts().clear();
}

MORVANE_HOT_PATH std::size_t WriteLocalLineWithin(SerialPort& record, std::string_view text, SerialWriteBudget& budget,
                                               std::string& why)
{
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = write(record.hPort, text.data() + written, text.size() - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            why = std::string("write failed: ") + std::strerror(errno);
            record.lost = true;
            break;
        }
        const long long left = budget.LeftAfterPushBack(why);
        if (left <= 0)
            break;
        pollfd ready{record.hPort, POLLOUT, 0};
        poll(&ready, 1, static_cast<int>(left));
    }
    return written;
}

bool WaitLocalLineInput(SerialPort& record, int ms)
{
    if (record.hPort < 0)
        return false;
    pollfd ready{record.hPort, POLLIN, 0};
    return poll(&ready, 1, std::max(ms, 0)) > 0;
}

bool ReadLocalLineInput(SerialPort& record)
{
    char buffer[4096];
    while (record.hPort >= 0) {
        const ssize_t n = read(record.hPort, buffer, sizeof buffer);
        if (n > 0) {
            TakeSerialInput(record, std::string_view(buffer, static_cast<std::size_t>(n)));
            // A read that did not fill the buffer took all there was: asking
            // again would only hear "nothing now" and the hang-up check after
            // it, two calls more each time the device answers. Whatever comes
            // later (a hang-up too) wakes the next wait.
            if (static_cast<std::size_t>(n) < sizeof buffer)
                return record.hPort >= 0;
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            return true;
        if (n < 0) {
            record.failure = std::string("read failed: ") + std::strerror(errno);
            record.lost = true;
            return false;
        }
        // The line asks for no minimum count, so an empty read is only
        // "nothing now"; a device that has gone shows as a hang-up.
        pollfd state{record.hPort, POLLIN, 0};
        if (poll(&state, 1, 0) > 0 && (state.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
            record.failure = "the device hung up";
            record.lost = true;
            return false;
        }
        return true;
    }
    return false;
}

#include "sim/posix/sim_lines.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "device_holders.h"
#include "serial_line_settings.h"
#include "sim/sim_options.h"

namespace {

bool MakeRaw(int fd, int baud, bool evenParity, bool setSpeed, std::string& why)
{
    termios t{};
    if (tcgetattr(fd, &t) != 0) {
        why = std::strerror(errno);
        return false;
    }
    t = SerialLineSettings(t, evenParity);
    if (setSpeed) {
        const speed_t speed = StandardSpeed(baud);
        if (speed == 0) {
            why = std::to_string(baud) + " bps is no speed this line takes";
            return false;
        }
        cfsetispeed(&t, speed);
        cfsetospeed(&t, speed);
    }
    if (tcsetattr(fd, TCSANOW, &t) != 0) {
        why = std::strerror(errno);
        return false;
    }
    return true;
}

bool MakePty(SimLine& line, std::string& why)
{
    line.fd = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (line.fd < 0 || grantpt(line.fd) != 0 || unlockpt(line.fd) != 0) {
        why = std::string("no pseudo-terminal: ") + std::strerror(errno);
        return false;
    }
    const char* name = ptsname(line.fd);
    if (name == nullptr) {
        why = std::string("no pseudo-terminal: ") + std::strerror(errno);
        return false;
    }
    line.shown = name;
    // No echo or line editing on either side before the program opens it:
    // an echo would hand the simulator its own answers as commands.
    return MakeRaw(line.fd, 0, false, false, why);
}

bool Later(const timespec& a, const timespec& b)
{
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

// A link an earlier run made and could not remove (it was killed): it leads
// to a pseudo-terminal that is gone, or to one made after the link, which
// has only been given the old one's number: another program's terminal, not
// to be opened as a device.
bool LeftByEarlierRun(const std::string& path)
{
    char target[256] = {};
    const ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
    if (length <= 0 || std::strncmp(target, "/dev/pts/", 9) != 0)
        return false;
    struct stat link{};
    struct stat device{};
    if (lstat(path.c_str(), &link) != 0)
        return false;
    return stat(path.c_str(), &device) != 0 || Later(device.st_ctim, link.st_mtim);
}

}  // namespace

bool OpenSimLine(const std::string& named, int baud, bool evenParity, SimLine& line, std::string& why)
{
    line = {};
    if (named == kNewPty)
        return MakePty(line, why);
    struct stat st{};
    const bool absent = lstat(named.c_str(), &st) != 0 && errno == ENOENT;
    if (!absent && S_ISLNK(st.st_mode) && LeftByEarlierRun(named))
        unlink(named.c_str());
    if (absent || (S_ISLNK(st.st_mode) && lstat(named.c_str(), &st) != 0)) {
        if (!MakePty(line, why))
            return false;
        if (symlink(line.shown.c_str(), named.c_str()) != 0) {
            why = named + ": " + std::strerror(errno);
            CloseSimLine(line);
            return false;
        }
        line.linkPath = named;
        line.shown = named;
        return true;
    }
    line.fd = open(named.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (line.fd < 0) {
        why = named + ": " + std::strerror(errno);
        return false;
    }
    line.shown = named;
    if (!isatty(line.fd)) {
        why = named + ": not a serial line";
        CloseSimLine(line);
        return false;
    }
    // The line is the simulator's alone, as the window and morvanectl hold
    // theirs: a second program on it (another simulator given the same path,
    // the program under test opening it too) would take half of every frame.
    if (flock(line.fd, LOCK_EX | LOCK_NB) != 0 || ioctl(line.fd, TIOCEXCL) != 0) {
        const std::string holders = JoinHolders(OtherDeviceHolders(named));
        why = named + ": in use by another program" + (holders.empty() ? "" : ": " + holders);
        CloseSimLine(line);
        return false;
    }
    termios found{};
    if (tcgetattr(line.fd, &found) == 0)
        line.found = found;
    if (!MakeRaw(line.fd, baud, evenParity, true, why)) {
        why = named + ": " + why;
        CloseSimLine(line);
        return false;
    }
    return true;
}

void CloseSimLine(SimLine& line)
{
    if (line.fd >= 0) {
        if (line.found) {
            tcsetattr(line.fd, TCSANOW, &*line.found);
            ioctl(line.fd, TIOCNXCL);
        }
        close(line.fd);
    }
    line.fd = -1;
    line.found.reset();
    if (!line.linkPath.empty())
        unlink(line.linkPath.c_str());
    line.linkPath.clear();
}

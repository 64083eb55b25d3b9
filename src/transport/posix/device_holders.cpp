#include "transport/posix/device_holders.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cctype>
#include <fstream>
#include <memory>
#include <optional>

namespace {

bool IsNumber(const char* text)
{
    if (*text == '\0')
        return false;
    for (; *text != '\0'; ++text)
        if (!std::isdigit(static_cast<unsigned char>(*text)))
            return false;
    return true;
}

// Pseudo-terminal sides: the port side's index, and the master (ptmx) device.
constexpr unsigned kPtySlaveFirstMajor = 136;
constexpr unsigned kPtySlaveLastMajor = 143;
constexpr unsigned kPtmxMajor = 5;
constexpr unsigned kPtmxMinor = 2;

std::optional<unsigned> PtyIndex(dev_t device)
{
    if (major(device) < kPtySlaveFirstMajor || major(device) > kPtySlaveLastMajor)
        return std::nullopt;
    return (major(device) - kPtySlaveFirstMajor) * 256 + minor(device);
}

// The index of the pty whose master side the descriptor holds, from its fdinfo.
std::optional<unsigned> MasterIndex(const std::string& processFolder, const char* fd)
{
    std::ifstream info(processFolder + "/fdinfo/" + fd);
    std::string key;
    unsigned index = 0;
    while (info >> key) {
        if (key == "tty-index:" && info >> index)
            return index;
    }
    return std::nullopt;
}

// Whether the process holds the device open as a user of the port. The
// device is known by its node (device and inode numbers), not by its name
// or its major and minor numbers: another pseudo-terminal instance (a
// container's own /dev/pts) has a /dev/pts/0 of the same numbers that is a
// different port. A process that also holds the master side of the same pty
// is the device itself (socat and the like keep both sides open) and does
// not count.
bool UsesDevice(const std::string& processFolder, const struct stat& wanted)
{
    const dev_t device = wanted.st_rdev;
    const std::string fdFolder = processFolder + "/fd";
    std::unique_ptr<DIR, int (*)(DIR*)> fds(opendir(fdFolder.c_str()), closedir);
    if (!fds)
        return false;
    const std::optional<unsigned> ptyIndex = PtyIndex(device);
    bool holdsPort = false;
    while (dirent* entry = readdir(fds.get())) {
        struct stat target {};
        if (!IsNumber(entry->d_name) || stat((fdFolder + "/" + entry->d_name).c_str(), &target) != 0 ||
            !S_ISCHR(target.st_mode))
            continue;
        if (target.st_dev == wanted.st_dev && target.st_ino == wanted.st_ino)
            holdsPort = true;
        else if (ptyIndex && major(target.st_rdev) == kPtmxMajor && minor(target.st_rdev) == kPtmxMinor &&
                 MasterIndex(processFolder, entry->d_name) == ptyIndex)
            return false;
    }
    return holdsPort;
}

std::string ProcessName(const std::string& processFolder)
{
    std::ifstream comm(processFolder + "/comm");
    std::string name;
    std::getline(comm, name);
    return name.empty() ? "?" : name;
}

}  // namespace

std::vector<std::string> OtherDeviceHolders(const std::string& devicePath)
{
    std::vector<std::string> holders;
    struct stat wanted {};
    if (stat(devicePath.c_str(), &wanted) != 0 || !S_ISCHR(wanted.st_mode))
        return holders;
    const std::string self = std::to_string(getpid());
    std::unique_ptr<DIR, int (*)(DIR*)> processes(opendir("/proc"), closedir);
    if (!processes)
        return holders;
    while (dirent* entry = readdir(processes.get())) {
        if (!IsNumber(entry->d_name) || entry->d_name == self)
            continue;
        const std::string folder = std::string("/proc/") + entry->d_name;
        if (UsesDevice(folder, wanted))
            holders.push_back(ProcessName(folder) + " (pid " + entry->d_name + ")");
    }
    return holders;
}

std::string JoinHolders(const std::vector<std::string>& holders)
{
    std::string joined;
    for (const std::string& holder : holders)
        joined += (joined.empty() ? "" : ", ") + holder;
    return joined;
}

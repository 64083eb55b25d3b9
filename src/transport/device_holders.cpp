/*
 * Finds which other processes have a character device open, by walking the numbered folders of
 * /proc and comparing device numbers. OtherDeviceHolders drives the walk, asks HoldsDevice about
 * each process and ProcessName for its label; JoinHolders makes one line of the result. A folder
 * that cannot be read is passed over without an error, so an empty list does not prove that nobody
 * holds the device.
 */
#include "transport/device_holders.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <fstream>
#include <memory>

namespace {

bool IsNumber(const char* text)
{
    // Without this test an empty text would fall through the loop and count as a number.
    if (*text == '\0')
        return false;
    for (; *text != '\0'; ++text)
        if (!std::isdigit(static_cast<unsigned char>(*text)))
            return false;
    return true;
}

bool HoldsDevice(const std::string& fdFolder, dev_t device)
{
    std::unique_ptr<DIR, int (*)(DIR*)> fds(opendir(fdFolder.c_str()), closedir);
    if (!fds)
        return false;
    while (dirent* entry = readdir(fds.get())) {
        struct stat target {};
        // stat follows the descriptor's link, and the device number is compared instead of the
        // path, so a device opened under another name still matches.
        if (IsNumber(entry->d_name) && stat((fdFolder + "/" + entry->d_name).c_str(), &target) == 0 &&
            S_ISCHR(target.st_mode) && target.st_rdev == device)
            return true;
    }
    return false;
}

std::string ProcessName(const std::string& processFolder)
{
    std::ifstream comm(processFolder + "/comm");
    std::string name;
    std::getline(comm, name);
    // A process that ended since the folder was listed still gets an entry, as "?".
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
        if (HoldsDevice(folder + "/fd", wanted.st_rdev))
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

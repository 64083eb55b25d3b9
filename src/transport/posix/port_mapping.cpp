#include "transport/posix/port_mapping.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "transport/diagnostic_text.h"

namespace {

constexpr int kFirstPort = 1;
constexpr int kLastPort = 12;

PortMapping& Stored()
{
    static auto* const mapping = new PortMapping;  // read while the process exits too
    return *mapping;
}

std::string Folder(const std::string& path) { return path.substr(0, path.rfind('/')); }

bool MakeFolders(const std::string& folder)
{
    if (folder.empty())
        return true;
    struct stat info {};
    if (stat(folder.c_str(), &info) == 0)
        return S_ISDIR(info.st_mode);
    return MakeFolders(Folder(folder)) && (mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST);
}

}  // namespace

std::string PortSettingsPath()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (config != nullptr && config[0] == '/')
        base = config;
    else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        base = std::string(home) + "/.config";
    else
        base = ".config";
    return base + "/Morvane/ports.conf";
}

PortMapping LoadPortMapping(const std::string& path, std::string& problem)
{
    problem.clear();
    std::ifstream file(path);
    if (!file) {
        if (errno != ENOENT)
            problem = path + ": cannot be read: " + std::strerror(errno);
        return {};
    }
    PortMapping mapping;
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
        if (line.empty() || line[0] == '#')
            continue;
        const std::size_t equals = line.find('=');
        int port = 0;
        const bool named = line.rfind("COM", 0) == 0 && equals != std::string::npos && equals > 3 &&
                           line.find_first_not_of("0123456789", 3) == equals;
        if (named)
            port = std::atoi(line.substr(3, equals - 3).c_str());
        const std::string device = named ? line.substr(equals + 1) : std::string();
        if (!named || port < kFirstPort || port > kLastPort || device.empty() || device[0] != '/') {
            problem = path + ": line " + std::to_string(number) + " is damaged; the file is ignored";
            return {};
        }
        mapping[port] = device;
    }
    return mapping;
}

bool SavePortMapping(const std::string& path, const PortMapping& mapping, std::string& why)
{
    if (!MakeFolders(Folder(path))) {
        why = Folder(path) + ": " + std::strerror(errno);
        return false;
    }
    std::ostringstream text;
    text << "# Morvane: the device of each COM port of the port list\n";
    for (const auto& [port, device] : mapping)
        text << "COM" << port << "=" << device << "\n";
    const std::string content = text.str();
    std::string temporary = path + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        why = Folder(path) + ": " + std::strerror(errno);
        return false;
    }
    const bool written = write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size()) &&
                         fsync(fd) == 0;
    const int writeError = errno;
    close(fd);
    if (!written || rename(temporary.c_str(), path.c_str()) != 0) {
        why = path + ": " + std::strerror(written ? errno : writeError);
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

void UseStoredPortMapping(PortMapping mapping) { Stored() = std::move(mapping); }

const PortMapping& StoredPortMapping() { return Stored(); }

void LoadStoredPortMappingOrReport()
{
    std::string problem;
    PortMapping mapping = LoadPortMapping(PortSettingsPath(), problem);
    if (!problem.empty())
        ReportOnStderr(problem);
    UseStoredPortMapping(std::move(mapping));
}

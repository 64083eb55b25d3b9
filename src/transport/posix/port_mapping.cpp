#include "transport/posix/port_mapping.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cstdint>

#include "base/diagnostic_text.h"
#include "transport/atomic_file.h"

namespace {

PortMapping& Stored()
{
    static auto* const mapping = new PortMapping;  // read while the process exits too
    return *mapping;
}

CanAdapterPorts& StoredAdapters()
{
    static auto* const adapters = new CanAdapterPorts;
    return *adapters;
}

std::string Folder(const std::string& path) { return path.substr(0, path.rfind('/')); }

// Makes missing parents first: /a/b leads to /a and then to the empty string, which stands for the
// root and ends the recursion. On failure errno holds the reason, which SavePortMapping puts in
// its message.
bool MakeFolders(const std::string& folder)
{
    if (folder.empty())
        return true;
    struct stat info {};
    if (stat(folder.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return true;
        errno = ENOTDIR;  // a file stands where the folder belongs
        return false;
    }
    // EEXIST counts as success because another process may make the folder between the stat and
    // the mkdir.
    return MakeFolders(Folder(folder)) && (mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST);
}

}  // namespace

std::string PortSettingsPath()
{
    // A relative XDG_CONFIG_HOME is passed over, as the XDG specification asks, and HOME is tried
    // next.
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

PortMapping LoadPortMapping(const std::string& path, std::string& problem, CanAdapterPorts* adapters)
{
    problem.clear();
    // Non-blocking: a FIFO put in the file's place must not hold up the start.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT)
            problem = path + ": cannot be read: " + std::strerror(errno) + "; the file is ignored";
        return {};
    }
    const std::string tooLarge = path + ": larger than " + std::to_string(kPortSettingsMaxBytes / 1024) +
                                 " KiB, which no settings file is; the file is ignored";
    std::string text;
    struct stat info {};
    // The open descriptor is examined rather than the path, so the checks hold for the very file
    // that is read.
    if (fstat(fd, &info) != 0)
        problem = path + ": cannot be read: " + std::strerror(errno) + "; the file is ignored";
    else if (!S_ISREG(info.st_mode))
        problem = path + ": not a regular file; the file is ignored";
    else if (static_cast<std::uint64_t>(info.st_size) > kPortSettingsMaxBytes)
        problem = tooLarge;
    else {
        // At most one byte beyond the limit, in case the file grew since.
        text.resize(kPortSettingsMaxBytes + 1);
        std::size_t got = 0;
        // A read may return less than was asked, so this goes on until end of file, an error or a
        // full buffer.
        while (got < text.size()) {
            const ssize_t n = read(fd, text.data() + got, text.size() - got);
            if (n > 0) {
                got += static_cast<std::size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                problem = path + ": cannot be read: " + std::strerror(errno) + "; the file is ignored";
            break;
        }
        // Cuts off the unread rest, which resize had filled with zero bytes.
        text.resize(got);
        if (problem.empty() && got > kPortSettingsMaxBytes)
            problem = tooLarge;
    }
    close(fd);
    // Leaving before the parser runs keeps the caller's adapters as they were.
    if (!problem.empty())
        return {};
    std::string damage;
    PortMapping mapping = ParsePortSettings(text, damage, adapters);
    if (!damage.empty())
        problem = path + ": " + damage + "; the file is ignored";
    return mapping;
}

bool SavePortMapping(const std::string& path, const PortMapping& mapping, std::string& why,
                     const CanAdapterPorts& adapters)
{
    std::string refused;
    // The text is formed before anything on disk is touched, so a refused entry creates neither
    // folder nor temporary file.
    const std::string content = FormatPortSettings(mapping, refused, adapters);
    if (!refused.empty()) {
        why = refused;
        return false;
    }
    const std::string folder = Folder(path);
    if (!MakeFolders(folder)) {
        why = folder + ": " + std::strerror(errno);
        return false;
    }
    AtomicFileWriter file(path);
    return file.Open(why) && file.Write(content, why) && file.Commit(why);
}

void UseStoredPortMapping(PortMapping mapping, CanAdapterPorts adapters)
{
    Stored() = std::move(mapping);
    StoredAdapters() = std::move(adapters);
}

const PortMapping& StoredPortMapping() { return Stored(); }

const CanAdapterPorts& StoredCanAdapters() { return StoredAdapters(); }

void LoadStoredPortMappingOrReport()
{
    std::string problem;
    CanAdapterPorts adapters;
    PortMapping mapping = LoadPortMapping(PortSettingsPath(), problem, &adapters);
    if (!problem.empty())
        ReportOnStderr(problem);
    UseStoredPortMapping(std::move(mapping), std::move(adapters));
}

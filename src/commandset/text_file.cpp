#include "commandset/text_file.h"

#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace {

#ifdef _WIN32
std::filesystem::path PathOf(const std::string& utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}
#endif

std::string TooLarge(const std::string& path, std::uintmax_t size, std::size_t maxBytes)
{
    return path + ": the file has " + std::to_string(size) + " bytes, more than the " + std::to_string(maxBytes) +
           " it may have";
}

}  // namespace

#ifdef _WIN32
std::FILE* OpenRegularFileForReading(const std::string& path, std::size_t maxBytes, std::string& why, Links links)
{
    std::error_code error;
    const std::filesystem::file_status status = links == Links::Followed
                                                    ? std::filesystem::status(PathOf(path), error)
                                                    : std::filesystem::symlink_status(PathOf(path), error);
    if (error) {
        why = path + ": " + error.message();
        return nullptr;
    }
    if (!std::filesystem::is_regular_file(status)) {
        why = path + ": not a regular file";
        return nullptr;
    }
    const std::uintmax_t size = std::filesystem::file_size(PathOf(path), error);
    if (!error && size > maxBytes) {
        why = TooLarge(path, size, maxBytes);
        return nullptr;
    }
    std::FILE* file = _wfopen(PathOf(path).c_str(), L"rb");
    if (file == nullptr)
        why = path + ": cannot be opened for reading";
    return file;
}
#else
std::FILE* OpenRegularFileForReading(const std::string& path, std::size_t maxBytes, std::string& why, Links links)
{
    // Opened without waiting (a pipe or a device would make the open
    // itself wait), then asked what it is: what is checked is what is read.
    const int fd = open(path.c_str(),
                        O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (links == Links::Refused ? O_NOFOLLOW : 0));
    if (fd < 0) {
        why = path + ": " + (errno == ELOOP && links == Links::Refused ? "a link, not a regular file" : std::strerror(errno));
        return nullptr;
    }
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd);
        why = path + ": not a regular file";
        return nullptr;
    }
    if (static_cast<std::uintmax_t>(status.st_size) > maxBytes) {
        close(fd);
        why = TooLarge(path, static_cast<std::uintmax_t>(status.st_size), maxBytes);
        return nullptr;
    }
    std::FILE* file = fdopen(fd, "rb");
    if (file == nullptr) {
        close(fd);
        why = path + ": cannot be opened for reading";
    }
    return file;
}
#endif

TextFileRead ReadTextFile(const std::string& path, std::size_t maxBytes, Links links)
{
    std::string why;
    std::FILE* file = OpenRegularFileForReading(path, maxBytes, why, links);
    if (file == nullptr)
        return {std::nullopt, why};
    std::string text;
    char block[16384];
    for (std::size_t n; (n = std::fread(block, 1, sizeof block, file)) > 0;) {
        text.append(block, n);
        if (text.size() > maxBytes) {
            std::fclose(file);
            return {std::nullopt, path + ": the file grew past the " + std::to_string(maxBytes) + " bytes it may have"};
        }
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        return {std::nullopt, path + ": read failed"};
    return {std::move(text), {}};
}

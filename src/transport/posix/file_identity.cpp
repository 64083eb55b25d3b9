#include "transport/file_identity.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace {

// Where a file that does not exist yet would be made: a dangling link's
// target, the folders on the way resolved.
std::filesystem::path CreatedAt(const std::string& text)
{
    std::error_code error;
    std::filesystem::path path = std::filesystem::absolute(text, error);
    // A bounded walk: a loop of links ends it as the system's own limit would.
    for (int hop = 0; hop < 40 && std::filesystem::is_symlink(std::filesystem::symlink_status(path, error)); ++hop) {
        const std::filesystem::path target = std::filesystem::read_symlink(path, error);
        if (error)
            break;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    return error ? path.lexically_normal() : resolved;
}

}  // namespace

bool SameFile(const std::string& a, const std::string& b)
{
    struct stat first {};
    struct stat second {};
    const bool firstExists = ::stat(a.c_str(), &first) == 0;
    const bool secondExists = ::stat(b.c_str(), &second) == 0;
    if (firstExists && secondExists)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    if (firstExists != secondExists)
        return false;
    return CreatedAt(a) == CreatedAt(b);
}

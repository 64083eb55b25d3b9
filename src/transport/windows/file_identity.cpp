/*
 * Decides whether two UTF-8 paths lead to the same file. Two files that can be opened are compared
 * by the identity the file system gives them, so different spellings and hard links count as one.
 * When neither can be opened, the places where they would be created are compared as text. When
 * only one can, they count as different.
 */
#include "transport/file_identity.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <optional>
#include <system_error>

namespace {

std::wstring Wide(const std::string& utf8)
{
    // The length -1 makes the count include the ending zero: "ab" gives 3, and the last resize
    // brings it back to 2. A failed conversion gives 0, for which one character is allotted and
    // cut again, leaving an empty string.
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, wide.data(), size);
    wide.resize(wide.size() - 1);
    return wide;
}

// The index, in its two halves, is unique only within one volume, so all three numbers have to
// match.
struct Identity {
    DWORD volume;
    DWORD high;
    DWORD low;
};

// The volume and the file's index on it; nothing when the file does not exist.
std::optional<Identity> IdentityOf(const std::wstring& path)
{
    // No access asked for: only the file's identity is read.
    const HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION information{};
    const BOOL read = GetFileInformationByHandle(file, &information);
    CloseHandle(file);
    if (!read)
        return std::nullopt;
    return Identity{information.dwVolumeSerialNumber, information.nFileIndexHigh, information.nFileIndexLow};
}

// Where a file that does not exist yet would be made, in one case: Windows'
// file names ignore it.
std::wstring CreatedAt(const std::wstring& text)
{
    std::error_code error;
    std::filesystem::path path = std::filesystem::absolute(text, error);
    // Follows links in the part of the path that exists and tidies the rest, so a new file named
    // through a linked folder matches its direct path. If that fails, the absolute path is tidied
    // as text alone.
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    std::wstring folded = (error ? path.lexically_normal() : resolved).wstring();
    std::replace(folded.begin(), folded.end(), L'/', L'\\');
    std::transform(folded.begin(), folded.end(), folded.begin(), [](wchar_t c) { return std::towlower(c); });
    return folded;
}

}  // namespace

bool SameFile(const std::string& a, const std::string& b)
{
    const std::wstring first = Wide(a);
    const std::wstring second = Wide(b);
    const auto firstIdentity = IdentityOf(first);
    const auto secondIdentity = IdentityOf(second);
    if (firstIdentity && secondIdentity)
        return firstIdentity->volume == secondIdentity->volume && firstIdentity->high == secondIdentity->high &&
               firstIdentity->low == secondIdentity->low;
    if (firstIdentity.has_value() != secondIdentity.has_value())
        return false;
    return CreatedAt(first) == CreatedAt(second);
}

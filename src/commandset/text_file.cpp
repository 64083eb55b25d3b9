/*
 * Checks that a path names a regular file of bounded size before opening it, and reads such a file
 * whole. ReadTextFile goes through OpenRegularFileForReading, so both refuse the same files with
 * the same reasons, each beginning with the path.
 */
#include "commandset/text_file.h"

#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

std::filesystem::path PathOf(const std::string& utf8)
{
    // The char8_t string makes the path read as UTF-8; a plain std::string would be taken in the
    // system's narrow encoding on Windows.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

}  // namespace

std::FILE* OpenRegularFileForReading(const std::string& path, std::size_t maxBytes, std::string& why)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(PathOf(path), error);
    if (error) {
        why = path + ": " + error.message();
        return nullptr;
    }
    if (!std::filesystem::is_regular_file(status)) {
        why = path + ": not a regular file";
        return nullptr;
    }
    const std::uintmax_t size = std::filesystem::file_size(PathOf(path), error);
    // A size that cannot be told is no refusal here: ReadTextFile still counts the bytes as they
    // come.
    if (!error && size > maxBytes) {
        why = path + ": the file has " + std::to_string(size) + " bytes, more than the " + std::to_string(maxBytes) +
              " it may have";
        return nullptr;
    }
#ifdef _WIN32
    std::FILE* file = _wfopen(PathOf(path).c_str(), L"rb");
#else
    std::FILE* file = std::fopen(path.c_str(), "rb");
#endif
    if (file == nullptr)
        why = path + ": cannot be opened for reading";
    return file;
}

TextFileRead ReadTextFile(const std::string& path, std::size_t maxBytes)
{
    std::string why;
    std::FILE* file = OpenRegularFileForReading(path, maxBytes, why);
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
    // Asked before fclose, since fread returns 0 both at the end of the file and on an error.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        return {std::nullopt, path + ": read failed"};
    return {std::move(text), {}};
}

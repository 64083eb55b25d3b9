#include "commandset/text_file.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace {

std::filesystem::path PathOf(const std::string& utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

}  // namespace

TextFileRead ReadTextFile(const std::string& path, std::size_t maxBytes)
{
    const auto fail = [&](const std::string& why) { return TextFileRead{std::nullopt, path + ": " + why}; };
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(PathOf(path), error);
    if (error)
        return fail(error.message());
    if (!std::filesystem::is_regular_file(status))
        return fail("not a regular file");
    const std::uintmax_t size = std::filesystem::file_size(PathOf(path), error);
    if (error)
        return fail(error.message());
    if (size > maxBytes)
        return fail("the file has " + std::to_string(size) + " bytes, more than the " + std::to_string(maxBytes) +
                    " it may have");
    std::ifstream in(PathOf(path), std::ios::binary);
    if (!in)
        return fail("cannot be opened for reading");
    std::string text(maxBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (in.bad())
        return fail("read failed");
    if (text.size() > maxBytes)
        return fail("the file grew past the " + std::to_string(maxBytes) + " bytes it may have");
    return {std::move(text), {}};
}

bool WriteTextFile(const std::string& path, const std::string& text, std::string& why)
{
    std::ofstream out(PathOf(path), std::ios::binary | std::ios::trunc);
    if (!out) {
        why = path + ": cannot be opened for writing";
        return false;
    }
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    if (!out) {
        why = path + ": write failed (is the disk full?)";
        return false;
    }
    return true;
}

#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// A file that grows by whole pieces: each Append goes to the system in one
// write, so a program killed between two writes leaves the file whole up
// to the last piece. A piece the system takes only in part (a full disk) is taken
// back out, so the file still ends with a whole piece; the failure is said
// once, in the system's words, naming the file, and nothing more is written.
class AppendFile {
public:
    AppendFile() = default;
    ~AppendFile();
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    // Creates the file or empties it (UTF-8 path); false with the reason.
    bool Create(const std::string& path, std::string& why);
    bool Append(std::string_view piece);
    // Several whole pieces in one write, `ends` saying where each ends in
    // `pieces`: where the system takes only part, the file is cut back to the
    // last whole piece it took. How many of the pieces the file holds.
    std::size_t AppendPieces(std::string_view pieces, std::span<const std::size_t> ends);
    bool IsOpen() const { return m_fd >= 0; }
    // Why writing stopped, empty while it goes on.
    const std::string& Failure() const { return m_failure; }
    std::uint64_t Size() const { return m_size; }

private:
    int m_fd = -1;
    std::string m_path;
    std::string m_failure;
    std::uint64_t m_size = 0;
};

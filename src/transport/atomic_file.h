#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A file written whole or not at all: the bytes go to a temporary file
// beside it, made new (never through a file or a link someone left in its
// place), which takes the file's place only once every byte is on disk.
// Until then, and after any failure, the earlier file stays as it was. Each
// failure says why in the system's words, naming the file ("…: No space left
// on device"). Writes are buffered; any thread may use its own writer. The
// journal, sets, reports, exports, state files and port settings are all
// written by it; each platform has its own (posix/, windows/).
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(std::string path);
    ~AtomicFileWriter();  // what was not committed is removed
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    bool Open(std::string& why);
    bool Write(std::string_view bytes, std::string& why);
    bool Commit(std::string& why);

    // Temporary files of the path's that a process killed before it could
    // remove them left beside it: removed (those of running processes stay).
    static void RemoveLeftovers(const std::string& path);

private:
    bool Flush(std::string& why);
    // error: the system's code (errno, or Windows' last error).
    bool Failed(const std::string& what, unsigned long error, std::string& why);

    std::string m_path;
    std::string m_temporary;  // UTF-8 on both platforms
    std::string m_buffer;
    std::intptr_t m_handle = -1;  // the temporary file's descriptor or handle; -1 for none
};

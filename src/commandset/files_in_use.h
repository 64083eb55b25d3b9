#pragma once

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

// A run's files, each named as the user gave it (an option, or a window's
// use of it), so that nothing a run writes lands on a file it reads or on
// another file it writes: a report written over the device list being read
// would lose the plant's list and the devices after the first.
struct NamedFile {
    std::string name;  // "--report", "SET", "장치 목록", ...
    std::string path;  // UTF-8
    bool written = false;
};

// The first two files that are one, where at least one of them is written;
// nothing when no file would overwrite another. Files with no path are not
// compared.
std::optional<std::pair<NamedFile, NamedFile>> FindFileClash(std::span<const NamedFile> files);

// The files a window is reading or recording to right now, each under the
// name of its use; every save asks here before it writes.
class FilesInUse {
public:
    // Holds the path under the name; one holder (a window's role) holds one path at a time.
    void Hold(const std::string& name, const std::string& path);
    void Release(const std::string& name);
    // The use of the file at this path, if any window holds it.
    std::optional<std::string> UseOf(const std::string& path) const;

    // What a window says when a save would land on a file held: empty when
    // the save may go on.
    std::string SaveRefusal(const std::string& path) const;

private:
    std::vector<NamedFile> m_files;
};

// The uses a window holds a file under, in the window's words.
inline constexpr const char* kAppliedSetUse = "세트 적용이 읽은 명령 세트";
inline constexpr const char* kAppliedListUse = "세트 적용이 읽은 장치 목록";
inline constexpr const char* kRecordingUse = "디스크에 기록 중인 파일";

#include "transport/atomic_file.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cwchar>

#include "system_error_text.h"
#include "utf16_text.h"

namespace {

constexpr std::size_t kBufferBytes = 256 * 1024;
constexpr const wchar_t* kTemporaryMark = L".tmp-";
constexpr std::size_t kMostBaseChars = 200;

// The path's temporary files start with this: the folder, the name cut short.
std::wstring TemporaryStem(const std::wstring& path)
{
    const std::size_t slash = path.find_last_of(L"\\/");
    const std::size_t start = slash == std::wstring::npos ? 0 : slash + 1;
    return path.substr(0, start + std::min(path.size() - start, kMostBaseChars)) + kTemporaryMark;
}

}  // namespace

void AtomicFileWriter::RemoveLeftovers(const std::string& path)
{
    const std::wstring stem = TemporaryStem(WideOf(path));
    const std::size_t slash = stem.find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? L"." : stem.substr(0, slash);
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((stem + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    const std::wstring start = stem.substr(slash == std::wstring::npos ? 0 : slash + 1);
    do {
        const std::wstring rest = std::wstring(found.cFileName).substr(start.size());
        const std::size_t dash = rest.find(L'-');
        if (dash == 0 || dash == std::wstring::npos || rest.find_first_not_of(L"0123456789-") != std::wstring::npos)
            continue;
        const DWORD pid = static_cast<DWORD>(std::wcstoul(rest.substr(0, dash).c_str(), nullptr, 10));
        if (const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid)) {
            CloseHandle(process);
            continue;  // still running
        }
        DeleteFileW((folder + L"\\" + found.cFileName).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

namespace {

HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }
constexpr std::intptr_t kNone = -1;  // INVALID_HANDLE_VALUE

}  // namespace

AtomicFileWriter::AtomicFileWriter(std::string path) : m_path(std::move(path)) {}

AtomicFileWriter::~AtomicFileWriter()
{
    if (m_handle == kNone)
        return;
    CloseHandle(AsHandle(m_handle));
    DeleteFileW(WideOf(m_temporary).c_str());
}

bool AtomicFileWriter::Failed(const std::string& what, unsigned long error, std::string& why)
{
    why = what + ": " + SystemErrorText(static_cast<DWORD>(error));
    if (m_handle != kNone) {
        CloseHandle(AsHandle(m_handle));
        DeleteFileW(WideOf(m_temporary).c_str());
        m_handle = kNone;
    }
    return false;
}

bool AtomicFileWriter::Open(std::string& why)
{
    static std::atomic<unsigned> counter{0};
    const std::wstring path = WideOf(m_path);
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::wstring temporary =
            TemporaryStem(path) + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(counter++);
        m_temporary = Utf8Of(temporary);
        file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS)
            break;
    }
    m_handle = reinterpret_cast<std::intptr_t>(file);
    if (file == INVALID_HANDLE_VALUE)
        return Failed(m_path, GetLastError(), why);
    m_buffer.reserve(kBufferBytes);
    return true;
}

bool AtomicFileWriter::Flush(std::string& why)
{
    std::size_t done = 0;
    while (done < m_buffer.size()) {
        DWORD written = 0;
        const DWORD size = static_cast<DWORD>(std::min<std::size_t>(m_buffer.size() - done, 1u << 30));
        if (!WriteFile(AsHandle(m_handle), m_buffer.data() + done, size, &written, nullptr) || written == 0)
            return Failed(m_path, GetLastError(), why);
        done += written;
    }
    m_buffer.clear();
    return true;
}

bool AtomicFileWriter::Write(std::string_view bytes, std::string& why)
{
    if (m_handle == kNone) {
        why = m_path + ": not open";
        return false;
    }
    m_buffer.append(bytes);
    return m_buffer.size() < kBufferBytes || Flush(why);
}

bool AtomicFileWriter::Commit(std::string& why)
{
    if (m_handle == kNone) {
        why = m_path + ": not open";
        return false;
    }
    if (!Flush(why))
        return false;
    if (!FlushFileBuffers(AsHandle(m_handle)))
        return Failed(m_path, GetLastError(), why);
    CloseHandle(AsHandle(m_handle));
    m_handle = kNone;
    const std::wstring temporary = WideOf(m_temporary);
    if (!MoveFileExW(temporary.c_str(), WideOf(m_path).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = GetLastError();
        DeleteFileW(temporary.c_str());
        why = m_path + ": " + SystemErrorText(error);
        return false;
    }
    return true;
}

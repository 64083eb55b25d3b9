#include "atomic_file.h"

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

AtomicFileWriter::AtomicFileWriter(std::string path) : m_path(std::move(path)) {}

AtomicFileWriter::~AtomicFileWriter()
{
    if (m_file == INVALID_HANDLE_VALUE)
        return;
    CloseHandle(m_file);
    DeleteFileW(m_temporary.c_str());
}

bool AtomicFileWriter::Failed(const std::string& what, DWORD error, std::string& why)
{
    why = what + ": " + SystemErrorText(error);
    if (m_file != INVALID_HANDLE_VALUE) {
        CloseHandle(m_file);
        DeleteFileW(m_temporary.c_str());
        m_file = INVALID_HANDLE_VALUE;
    }
    return false;
}

bool AtomicFileWriter::Open(std::string& why)
{
    static std::atomic<unsigned> counter{0};
    const std::wstring path = WideOf(m_path);
    for (int attempt = 0; attempt < 100; ++attempt) {
        m_temporary = TemporaryStem(path) + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(counter++);
        m_file = CreateFileW(m_temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (m_file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS)
            break;
    }
    if (m_file == INVALID_HANDLE_VALUE)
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
        if (!WriteFile(m_file, m_buffer.data() + done, size, &written, nullptr) || written == 0)
            return Failed(m_path, GetLastError(), why);
        done += written;
    }
    m_buffer.clear();
    return true;
}

bool AtomicFileWriter::Write(std::string_view bytes, std::string& why)
{
    if (m_file == INVALID_HANDLE_VALUE) {
        why = m_path + ": not open";
        return false;
    }
    m_buffer.append(bytes);
    return m_buffer.size() < kBufferBytes || Flush(why);
}

bool AtomicFileWriter::Commit(std::string& why)
{
    if (m_file == INVALID_HANDLE_VALUE) {
        why = m_path + ": not open";
        return false;
    }
    if (!Flush(why))
        return false;
    if (!FlushFileBuffers(m_file))
        return Failed(m_path, GetLastError(), why);
    CloseHandle(m_file);
    m_file = INVALID_HANDLE_VALUE;
    if (!MoveFileExW(m_temporary.c_str(), WideOf(m_path).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = GetLastError();
        DeleteFileW(m_temporary.c_str());
        why = m_path + ": " + SystemErrorText(error);
        return false;
    }
    return true;
}

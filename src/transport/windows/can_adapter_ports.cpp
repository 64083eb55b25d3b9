#include "transport/windows/can_adapter_ports.h"

#include <windows.h>

#include <cstdio>

#include "transport/atomic_file.h"
#include "transport/serial_places.h"
#include "transport/windows/system_error_text.h"
#include "transport/windows/utf16_text.h"

namespace {

CanAdapterPorts& Stored()
{
    // Allocated once and not freed, so references to it stay valid even while other static objects
    // are destroyed at exit.
    static auto* const adapters = new CanAdapterPorts;
    return *adapters;
}

PortMapping& StoredRemotes()
{
    static auto* const remoteLines = new PortMapping;
    return *remoteLines;
}

}  // namespace

std::wstring CanAdapterSettingsPath()
{
    wchar_t folder[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(L"APPDATA", folder, MAX_PATH);
    // The call returns 0 when the variable is unset and the size it needs when the buffer is too
    // small; in both cases folder holds no usable path, and the current directory stands in.
    const std::wstring base = length > 0 && length < MAX_PATH ? std::wstring(folder, length) : std::wstring(L".");
    return base + L"\\Morvane\\ports.conf";
}

bool LoadCanAdapters(const std::wstring& path, CanAdapterPorts& adapters, std::string& problem, PortMapping* remoteLines)
{
    adapters.clear();
    if (remoteLines != nullptr)
        remoteLines->clear();
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return true;
        problem = Utf8Of(path) + ": " + SystemErrorText(error);
        return false;
    }
    std::string text(kPortSettingsMaxBytes + 1, '\0');
    DWORD read = 0;
    const bool ok = ReadFile(file, text.data(), static_cast<DWORD>(text.size()), &read, nullptr) != 0;
    const DWORD error = GetLastError();
    CloseHandle(file);
    if (!ok) {
        problem = Utf8Of(path) + ": " + SystemErrorText(error);
        return false;
    }
    if (read > kPortSettingsMaxBytes) {
        problem = Utf8Of(path) + ": larger than a settings file may be";
        return false;
    }
    text.resize(read);
    std::string damage;
    const PortMapping mapping = ParsePortSettings(text, damage, &adapters);
    if (!damage.empty()) {
        adapters.clear();
        problem = Utf8Of(path) + ": " + damage;
        return false;
    }
    if (remoteLines != nullptr)
        for (const auto& [port, device] : mapping)
            if (NamesRemoteLine(device))
                (*remoteLines)[port] = device;
    return true;
}

bool SaveCanAdapters(const std::wstring& path, const CanAdapterPorts& adapters, std::string& why,
                     const PortMapping& remoteLines)
{
    const std::string text = FormatPortSettings(remoteLines, why, adapters);
    if (!why.empty())
        return false;
    // Each folder on the way made in turn; one already there is as good.
    for (std::size_t slash = path.find_first_of(L"\\/", 3); slash != std::wstring::npos;
         slash = path.find_first_of(L"\\/", slash + 1))
        CreateDirectoryW(path.substr(0, slash).c_str(), nullptr);
    AtomicFileWriter file(Utf8Of(path));
    return file.Open(why) && file.Write(text, why) && file.Commit(why);
}

void UseStoredCanAdapters(CanAdapterPorts adapters, PortMapping remoteLines)
{
    Stored() = std::move(adapters);
    StoredRemotes() = std::move(remoteLines);
}

const CanAdapterPorts& StoredCanAdapters() { return Stored(); }

const PortMapping& StoredRemoteLines() { return StoredRemotes(); }

void LoadStoredCanAdaptersOrReport()
{
    CanAdapterPorts adapters;
    PortMapping remoteLines;
    std::string problem;
    if (!LoadCanAdapters(CanAdapterSettingsPath(), adapters, problem, &remoteLines)) {
        std::fprintf(stderr, "port settings ignored: %s\n", problem.c_str());
        adapters.clear();
        remoteLines.clear();
    }
    UseStoredCanAdapters(std::move(adapters), std::move(remoteLines));
}

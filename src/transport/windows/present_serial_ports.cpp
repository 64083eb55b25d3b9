#include "transport/windows/present_serial_ports.h"

#include <windows.h>
// The device classes' identifiers defined here, not only declared.
#include <initguid.h>
#include <devguid.h>
#include <setupapi.h>

#include <string>

#include "transport/windows/utf16_text.h"

namespace {

// A string value of an open key; empty where there is none.
std::wstring StringValue(HKEY key, const wchar_t* name)
{
    wchar_t value[256] = {};
    DWORD size = sizeof value - sizeof value[0];
    DWORD type = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return {};
    return value;
}

// The device manager's ports: each one's COM name and its friendly name.
void AddDeviceManagerPorts(std::map<int, std::string>& ports, int highest)
{
    const HDEVINFO devices = SetupDiGetClassDevsW(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT);
    if (devices == INVALID_HANDLE_VALUE)
        return;
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    for (DWORD i = 0; SetupDiEnumDeviceInfo(devices, i, &device); ++i) {
        const HKEY key = SetupDiOpenDevRegKey(devices, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
        if (key == INVALID_HANDLE_VALUE)
            continue;
        const int number = ComNumberOf(StringValue(key, L"PortName"));
        RegCloseKey(key);
        if (number < 1 || number > highest)
            continue;
        wchar_t friendly[256] = {};
        if (SetupDiGetDeviceRegistryPropertyW(devices, &device, SPDRP_FRIENDLYNAME, nullptr,
                                              reinterpret_cast<BYTE*>(friendly), sizeof friendly - sizeof friendly[0],
                                              nullptr))
            ports[number] = Utf8Of(friendly);
        else
            ports.emplace(number, std::string());
    }
    SetupDiDestroyDeviceInfoList(devices);
}

// The serial drivers' own map: device object -> COM name.
void AddSerialCommPorts(std::map<int, std::string>& ports, int highest)
{
    HKEY map = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &map) != ERROR_SUCCESS)
        return;
    for (DWORD i = 0;; ++i) {
        wchar_t name[256] = {};
        DWORD nameLength = 255;
        wchar_t value[64] = {};
        DWORD valueSize = sizeof value - sizeof value[0];
        DWORD type = 0;
        if (RegEnumValueW(map, i, name, &nameLength, nullptr, &type, reinterpret_cast<BYTE*>(value), &valueSize) !=
            ERROR_SUCCESS)
            break;
        if (const int number = ComNumberOf(value); type == REG_SZ && number >= 1 && number <= highest)
            ports.emplace(number, std::string());
    }
    RegCloseKey(map);
}

// Any other name the system resolves (Wine's mapped ports, virtual ports).
void AddDosDevicePorts(std::map<int, std::string>& ports, int highest)
{
    for (int number = 1; number <= highest; ++number) {
        wchar_t target[512];
        if (QueryDosDeviceW((L"COM" + std::to_wstring(number)).c_str(), target, 512) != 0)
            ports.emplace(number, std::string());
    }
}

}  // namespace

int ComNumberOf(std::wstring_view name)
{
    if (name.size() < 4 || name.size() > 6 || name.substr(0, 3) != L"COM")
        return 0;
    int number = 0;
    for (const wchar_t digit : name.substr(3)) {
        if (digit < L'0' || digit > L'9')
            return 0;
        number = number * 10 + (digit - L'0');
    }
    return number;
}

std::map<int, std::string> PresentSerialPorts(int highest)
{
    std::map<int, std::string> ports;
    AddDeviceManagerPorts(ports, highest);
    AddSerialCommPorts(ports, highest);
    AddDosDevicePorts(ports, highest);
    return ports;
}

/*
 * Lists the serial ports udev knows of, with the names and properties a user needs to tell them
 * apart. FindSerialDevices walks the tty subsystem, drops entries without a parent or a device
 * node, and fills one record for each of the rest through the helpers. The udev objects are
 * released by their smart pointers, so the strings are copied out while the device is still held.
 */
#include "transport/posix/serial_devices.h"

#include <libudev.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

namespace {

std::string Property(udev_device* device, const char* name)
{
    const char* value = udev_device_get_property_value(device, name);
    return value != nullptr ? value : "";
}

// Gives the first property that is neither missing nor empty, so the order of the names is the
// order of preference.
std::string FirstOf(udev_device* device, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (std::string value = Property(device, name); !value.empty())
            return value;
    return {};
}

std::string StableName(udev_device* device)
{
    for (udev_list_entry* link = udev_device_get_devlinks_list_entry(device); link != nullptr;
         link = udev_list_entry_get_next(link)) {
        const std::string name = udev_list_entry_get_name(link);
        // A search limited to position 0 tests for a prefix.
        if (name.rfind("/dev/serial/by-id/", 0) == 0)
            return name;
    }
    return {};
}

}  // namespace

std::vector<SerialDeviceInfo> FindSerialDevices()
{
    std::vector<SerialDeviceInfo> found;
    std::unique_ptr<udev, udev* (*)(udev*)> context(udev_new(), udev_unref);
    if (!context)
        return found;
    std::unique_ptr<udev_enumerate, udev_enumerate* (*)(udev_enumerate*)> enumerate(
        udev_enumerate_new(context.get()), udev_enumerate_unref);
    udev_enumerate_add_match_subsystem(enumerate.get(), "tty");
    udev_enumerate_scan_devices(enumerate.get());
    for (udev_list_entry* entry = udev_enumerate_get_list_entry(enumerate.get()); entry != nullptr;
         entry = udev_list_entry_get_next(entry)) {
        std::unique_ptr<udev_device, udev_device* (*)(udev_device*)> device(
            udev_device_new_from_syspath(context.get(), udev_list_entry_get_name(entry)), udev_device_unref);
        // Virtual terminals and ptys have no parent device: they are no serial ports.
        if (!device || udev_device_get_parent(device.get()) == nullptr || udev_device_get_devnode(device.get()) == nullptr)
            continue;
        SerialDeviceInfo info;
        info.path = udev_device_get_devnode(device.get());
        info.stableName = StableName(device.get());
        info.maker = FirstOf(device.get(), {"ID_VENDOR_FROM_DATABASE", "ID_VENDOR"});
        info.product = FirstOf(device.get(), {"ID_MODEL_FROM_DATABASE", "ID_MODEL"});
        info.serialNumber = Property(device.get(), "ID_SERIAL_SHORT");
        // Tests the permissions of the real user ID without opening the port, which could disturb
        // its control lines.
        info.userMayOpen = access(info.path.c_str(), R_OK | W_OK) == 0;
        found.push_back(std::move(info));
    }
    // Paths compare as text, so /dev/ttyUSB10 comes before /dev/ttyUSB2.
    std::sort(found.begin(), found.end(),
              [](const SerialDeviceInfo& a, const SerialDeviceInfo& b) { return a.path < b.path; });
    return found;
}

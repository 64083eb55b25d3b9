#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "commandset/checked_devices.h"
#include "commandset/command_set.h"
#include "ctl/ctl_request.h"
#include "transport/device_links.h"

// Says why a run cannot start on err; the usage error's exit status.
int Usage(std::FILE* err, const std::string& why);

// What a device's journal keeps of a run.
enum class JournalKeeping {
    WholeSet,   // apply, send: the run's commands, all of them, replacing what it held
    BySetting,  // set: each command the run sent replaces the journal's of its kind; the others stay
};

// A run of one command set to devices: every device is checked before
// anything is sent, then only what was checked is sent, one device after
// another, each one's line printed once its evidence is in. The exit status.
int RunChecked(const CommandSet& set, std::string_view setName, const std::vector<std::string>& columns,
               const CheckedDevices::SourceOpener& openSource, const CtlRequest& request, IDeviceLinks* links,
               std::FILE* out, std::FILE* err, JournalKeeping keeping = JournalKeeping::WholeSet);

// The devices of a list, opened again for the run: refused when its columns
// are no longer those it had when it was first read (`columns`).
CheckedDevices::SourceOpener ListedDevices(const std::string& list, const std::vector<std::string>& columns);

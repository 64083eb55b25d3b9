#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "commandset/command_set.h"

// A journal of what each device last took whole: after a device took every
// step of a set, a small file in the journal's folder holds its target, the
// set's name and the commands exactly as composed for it, replaced whole:
//
//   format = "morvane-journal"
//   version = 1
//   target = "192.168.0.8"
//   set = "line.toml"
//
//   [[step]]
//   route = "gateway"
//   bytes = "FC 02 05"
//   copies = 2
//
// It knows only what this program sent: no device reports its settings
// back, so a device changed by hand or replaced behind the same address is
// not noticed.
struct JournalEntry {
    std::string target;  // the device: a gateway's address, a port's device path (see JournalDevice)
    std::string set;
    CommandSet commands;
};

// The file of a device in the folder: the device's name with every
// character outside letters, digits, '.', '-' and '_' written %XX, and a
// long one shortened with a hash of the whole, so that no target can name a
// file outside the folder or another target's.
std::string JournalFilePath(const std::string& folder, std::string_view target);

// Why the folder cannot hold a journal (missing, not a folder); empty when it can.
// A check only reads it: to a check a missing folder is one that holds no
// device yet (a first commissioning, planned before anything is made).
enum class JournalUse { Kept, ReadByCheck };
std::string JournalFolderProblem(const std::string& folder, JournalUse use = JournalUse::Kept);

struct JournalRead {
    std::optional<JournalEntry> entry;  // nothing when there is no file, or it cannot be trusted
    std::string error;                  // "FILE: what is wrong" when it cannot be trusted
};
JournalRead ReadJournal(const std::string& path);
// Written to a new file beside it and put in its place whole; false with why, naming the file.
bool WriteJournal(const std::string& path, const JournalEntry& entry, std::string& why);
// The entry removed (on Windows: replaced by a mark that it is being sent)
// before a device is sent anything: a run that ends
// anywhere after it (a full disk, a kill) leaves the device to be sent again,
// never "unchanged" for what it may no longer hold. False with why.
bool ClearJournal(const std::string& path, std::string& why);

// Whether two devices' commands are the same on the wire: the same steps, routes, bytes and copies.
bool SameCommands(const CommandSet& a, const CommandSet& b);

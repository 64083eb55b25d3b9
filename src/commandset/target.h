#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "commandset/command_set.h"

// Where a set or a command goes: a gateway, by its IPv4 address or host
// name (datagrams from the program's port 6500 to its port 8000), or a
// directly wired device, by COM<n> (the window's port mapping) or by its
// device path (serial frames, 8E1).
struct Target {
    enum class Kind { Datagram, Serial };
    Kind kind = Kind::Datagram;
    std::string text;  // as given
    int com = 0;       // COM<n>; 0 for a device path or a gateway
};

struct TargetRead {
    std::optional<Target> target;
    std::string error;
};

TargetRead ParseTarget(std::string_view text);

// The same device however it is written ("COM3" and "com3", host names in
// any case): duplicates are found by this key.
std::string TargetKey(const Target& target);

// A gateway takes the datagram routes; a wired device the serial one.
bool TargetFitsRoute(const Target& target, StepRoute route);
std::string_view TargetKindWords(Target::Kind kind);

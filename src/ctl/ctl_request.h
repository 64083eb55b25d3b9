#pragma once

#include <chrono>
#include <optional>
#include <cstdio>
#include <string>
#include <vector>

#include "protocol/slcan.h"

// How long a run waits for evidence when --answer-wait is not given: three
// address resolution probes a second apart, and room for their report.
inline constexpr int kDefaultAnswerWaitMs = 3500;

// What a morvanectl command line asks for.
struct CtlRequest {
    enum class Command { Send, Apply, Set, Show, Diff };
    Command command = Command::Show;
    std::vector<std::string> targets;  // --to, in order
    int speed = 0;                     // --speed; 0: the default
    std::optional<CanBitRate> canRate;  // --can-rate, for slcan: targets
    bool envelope = false;             // send --envelope
    std::vector<std::string> hex;      // send's command
    std::vector<std::string> settings; // set's NAME=VALUE, as given
    std::string set;                   // apply, show, diff: the (first) set; show without one: the settings
    std::string secondSet;             // diff
    std::string list;                  // apply, set --list
    std::string report;                // apply --report
    std::string log;                   // --log
    bool json = false;                 // --json: a JSON object a target, then a summary
    bool check = false;                // --check: everything read, checked and planned; nothing sent
    std::string journal;               // apply --journal DIR: what each device last took whole
    bool force = false;                // apply --force: send even what the journal says a device took
    // --answer-wait SECONDS: how long a run waits at its end for its devices'
    // evidence still outstanding (the system reports a failed address
    // resolution about 3 s after the datagram); 0 waits for nothing.
    std::chrono::milliseconds answerWait{kDefaultAnswerWaitMs};
    bool requireAnswer = false;        // --require-answer: a device that stays silent fails
};

// morvanectl's exit statuses.
inline constexpr int kExitAllSent = 0;
inline constexpr int kExitSomeFailed = 1;  // diff: the sets differ
inline constexpr int kExitUsage = 2;       // also a set or list that cannot be read

// The serial rate when --speed is not given: the first of the window's list.
inline constexpr int kDefaultSerialSpeed = 9600;

// The request, or nothing when the run ends here: then exitStatus says how
// (help and version printed: 0; a usage error said on err: 2).
struct CtlParse {
    std::optional<CtlRequest> request;
    int exitStatus = 0;
};
CtlParse ParseCtlArguments(const std::vector<std::string>& arguments, std::FILE* out, std::FILE* err);

// Whether the arguments ask for --json (or --check) among the options,
// whether or not the rest of them can be read.
bool AsksForJson(const std::vector<std::string>& arguments);
bool AsksForCheck(const std::vector<std::string>& arguments);

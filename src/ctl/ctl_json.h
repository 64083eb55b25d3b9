#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "commandset/command_set.h"
#include "send/evidence.h"

// morvanectl's output for machines (--json): one JSON object a line, each
// target's as it is done, then a summary. The fields (docs/guide.en.md, "JSON lines"):
//   {"target": "192.168.0.8", "values": {"count": "5"}, "result": "sent", "evidence": "answered",
//    "steps": [{"route": "envelope", "bytes": "20 00 45 05", "copies": 1,
//               "meaning": "직렬통신 설정: 응답모드, 115200 bps, 개수 5"}],
//    "changes": ["step 2 (직렬통신 설정): count: 4 → 5"], "reason": ""}
//   {"summary": {"targets": 3, "sent": 2, "failed": 1, "refused": 0,
//                "unchanged": 0, "planned": 0}, "check": false, "status": 1}
struct TargetOutcome {
    std::string target;
    std::vector<std::pair<std::string, std::string>> values;  // the device list's columns
    std::string result;  // sent | failed | refused | unchanged | planned (--check)
    const CommandSet* steps = nullptr;  // what went, or would go; none when refused
    std::vector<std::string> changes;   // against the journal, when one is kept
    std::string reason;
    Evidence evidence = Evidence::None;  // what came back from the device
};

// A JSON string, always valid UTF-8 whatever the text: quotes, backslashes,
// control characters (C1 too) and U+2028/U+2029 escaped; each byte that is
// no UTF-8 (a lone byte, an overlong form, a surrogate, past U+10FFFF) as
// \udc80 to \udcff, Python's surrogateescape, so different inputs stay different.
std::string JsonString(std::string_view text);
// The same, onto the end of out.
void AppendJsonString(std::string& out, std::string_view text);
std::string TargetJson(const TargetOutcome& outcome);
// The last line; a run that could not start (status 2) says why in "reason".
std::string SummaryJson(const std::map<std::string, std::uint64_t>& results, bool check, int status,
                        std::string_view reason = {});

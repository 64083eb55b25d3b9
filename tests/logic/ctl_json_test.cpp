// morvanectl's JSON lines: every string a valid JSON string, whatever the
// device list, the journal or the system's messages hold.
#include <doctest/doctest.h>

#include <string>

#include "ctl/ctl_json.h"

TEST_CASE("a JSON string escapes what JSON needs and keeps UTF-8 whole")
{
    const struct {
        std::string text;
        std::string json;
    } cases[] = {
        {"", R"("")"},
        {"192.168.0.8", R"("192.168.0.8")"},
        {R"(say "hi" \ back)", R"("say \"hi\" \\ back")"},
        {"line\nbreak\ttab\x1b", R"("line\u000abreak\u0009tab\u001b")"},
        {"del\x7f", R"("del\u007f")"},
        {"직렬통신 설정: 응답모드, 개수 4 → 5", "\"직렬통신 설정: 응답모드, 개수 4 → 5\""},
        // Bytes that are no UTF-8, each its own escape (Python's surrogateescape): a stray
        // continuation, a lead byte cut short, one at the very end, two that must not print alike.
        {"a\x80z", R"("a\udc80z")"},
        {"\xed\x95z", R"("\udced\udc95z")"},
        {"end\xea", R"("end\udcea")"},
        {"/dev/\xfe", R"("/dev/\udcfe")"},
        {"/dev/\xff", R"("/dev/\udcff")"},
        // Well-formed in shape but no character: overlong, a surrogate, past U+10FFFF.
        {"\xc0\xaf", R"("\udcc0\udcaf")"},
        {"\xe0\x80\xaf", R"("\udce0\udc80\udcaf")"},
        {"\xed\xa0\x80", R"("\udced\udca0\udc80")"},
        {"\xf4\x90\x80\x80", R"("\udcf4\udc90\udc80\udc80")"},
        {"\xf0\x9f\x98\x80", "\"\xf0\x9f\x98\x80\""},  // U+1F600 stays as it is
        // C1 controls and the Unicode line breaks end lines for some readers.
        {"a\xc2\x85" "b\xc2\x9f", R"("a\u0085b\u009f")"},
        {"a\xe2\x80\xa8" "b\xe2\x80\xa9", R"("a\u2028b\u2029")"},
    };
    for (const auto& c : cases) {
        CAPTURE(c.text);
        CHECK(JsonString(c.text) == c.json);
        std::string appended = "[";
        AppendJsonString(appended, c.text);
        CHECK(appended == "[" + c.json);
    }
}

TEST_CASE("a run that could not start says why in its summary")
{
    CHECK(SummaryJson({}, false, 2, "apply: no target") ==
          R"({"summary": {"targets": 0, "sent": 0, "failed": 0, "refused": 0, "unchanged": 0, "planned": 0}, )"
          R"("check": false, "status": 2, "reason": "apply: no target"})");
    CHECK(SummaryJson({{"sent", 2}}, true, 0).ends_with(R"("check": true, "status": 0})"));
}

TEST_CASE("a target's line holds its values, steps, changes and reason")
{
    CommandSet set;
    set.steps.push_back(CommandStep{.route = CommandRoute::Gateway, .bytes = {0xFC, 0x02, 0x06}, .copies = 2, .open = {}});
    const TargetOutcome outcome{"192.168.0.8", {{"count", "7"}}, "sent", &set, {"a \"quoted\" change"}, "",
                                Evidence::Answered};
    CHECK(TargetJson(outcome) ==
          R"({"target": "192.168.0.8", "values": {"count": "7"}, "result": "sent", "evidence": "answered", )"
          R"("steps": [{"route": "gateway", )"
          R"("bytes": "FC 02 06", "copies": 2, "meaning": "CAN 설정: 1M"}], "changes": ["a \"quoted\" change"], )"
          R"("reason": ""})");
    const TargetOutcome refused{"10.0.0.1", {}, "refused", nullptr, {}, "IP 설정이 잘못되었습니다", Evidence::None};
    CHECK(TargetJson(refused) == R"({"target": "10.0.0.1", "values": {}, "result": "refused", "evidence": "none", )"
                                 R"("steps": [], )"
                                 R"("changes": [], "reason": "IP 설정이 잘못되었습니다"})");
}

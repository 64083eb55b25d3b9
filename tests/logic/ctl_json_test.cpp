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
        // Bytes that are no UTF-8: a stray continuation, a lead byte cut short, one at the very end.
        {"a\x80z", R"("a\ufffdz")"},
        {"\xed\x95z", R"("\ufffd\ufffdz")"},
        {"end\xea", R"("end\ufffd")"},
    };
    for (const auto& c : cases) {
        CAPTURE(c.text);
        CHECK(JsonString(c.text) == c.json);
        std::string appended = "[";
        AppendJsonString(appended, c.text);
        CHECK(appended == "[" + c.json);
    }
}

TEST_CASE("a target's line holds its values, steps, changes and reason")
{
    CommandSet set;
    set.steps.push_back(CommandStep{.route = CommandRoute::Gateway, .bytes = {0xFC, 0x02, 0x06}, .copies = 2});
    const TargetOutcome outcome{"192.168.0.8", {{"count", "7"}}, "sent", &set, {"a \"quoted\" change"}, ""};
    CHECK(TargetJson(outcome) ==
          R"({"target": "192.168.0.8", "values": {"count": "7"}, "result": "sent", "steps": [{"route": "gateway", )"
          R"("bytes": "FC 02 06", "copies": 2, "meaning": "CAN 설정: 1M"}], "changes": ["a \"quoted\" change"], )"
          R"("reason": ""})");
    const TargetOutcome refused{"10.0.0.1", {}, "refused", nullptr, {}, "IP 설정이 잘못되었습니다"};
    CHECK(TargetJson(refused) == R"({"target": "10.0.0.1", "values": {}, "result": "refused", "steps": [], )"
                                 R"("changes": [], "reason": "IP 설정이 잘못되었습니다"})");
}

#include "protocol/slcan.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "base/hot_path.h"

namespace {

struct RateRow {
    CanBitRate rate;
    std::string_view name;
    char code;  // the digit of S<n>
};

// Rows are found by using the enum's value as the index, so their order must follow CanBitRate. A
// row out of place would set a wrong rate without any error.
constexpr std::array<RateRow, 9> kRates{{
    {CanBitRate::k10, "10k", '0'},
    {CanBitRate::k20, "20k", '1'},
    {CanBitRate::k50, "50k", '2'},
    {CanBitRate::k100, "100k", '3'},
    {CanBitRate::k125, "125k", '4'},
    {CanBitRate::k250, "250k", '5'},
    {CanBitRate::k500, "500k", '6'},
    {CanBitRate::k800, "800k", '7'},
    {CanBitRate::k1M, "1M", '8'},
}};

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Takes both cases, unlike the serial frame's digits, which must be upper case.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The number the hex digits of text make; none unless all are hex.
std::optional<std::uint32_t> HexNumber(std::string_view text)
{
    // Empty text gives 0, and past eight digits the top ones would be shifted out. The callers
    // here pass 2, 3, 4 or 8 characters.
    std::uint32_t value = 0;
    for (char c : text) {
        const int digit = HexValue(c);
        if (digit < 0)
            return std::nullopt;
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    return value;
}

// The status bits of an "Fxx" answer, lowest first; bit 4 has no meaning.
constexpr std::array<std::string_view, 8> kFlagWords{"receive queue full", "send queue full", "error warning",
                                                     "data overrun",       "flag 4",          "error passive",
                                                     "arbitration lost",   "bus error"};

}  // namespace

std::string_view CanBitRateName(CanBitRate rate) { return kRates[static_cast<std::size_t>(rate)].name; }

std::optional<CanBitRate> CanBitRateNamed(std::string_view name)
{
    // With both ends given, std::equal compares lengths too: "1m" finds 1M, but "10" does not find
    // 10k.
    for (const RateRow& row : kRates)
        if (std::equal(name.begin(), name.end(), row.name.begin(), row.name.end(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            }))
            return row.rate;
    return std::nullopt;
}

std::string CanBitRateNames()
{
    std::string names;
    for (const RateRow& row : kRates)
        names += (names.empty() ? "" : ", ") + std::string(row.name);
    return names;
}

std::string SlcanSetRate(CanBitRate rate)
{
    // For 500k this is "S6" and the end character.
    return {'S', kRates[static_cast<std::size_t>(rate)].code, kSlcanEnd};
}

std::string SlcanDataFrame(std::uint32_t identifier, std::span<const std::uint8_t> bytes)
{
    const std::size_t count = std::min<std::size_t>(bytes.size(), 8);
    std::string line;
    // The 6 covers the letter, three identifier digits, the count and the end character.
    line.reserve(6 + 2 * count);
    line.push_back('t');
    // Three digits carry only the low twelve bits, so the identifier has to be a standard 11-bit
    // one.
    for (int shift = 8; shift >= 0; shift -= 4)
        line.push_back(kHexDigits[(identifier >> shift) & 0xF]);
    line.push_back(static_cast<char>('0' + count));
    for (std::size_t i = 0; i < count; ++i) {
        line.push_back(kHexDigits[bytes[i] >> 4]);
        line.push_back(kHexDigits[bytes[i] & 0xF]);
    }
    line.push_back(kSlcanEnd);
    return line;
}

MORVANE_HOT_PATH const char* ReadSlcanFrameInto(std::string_view line, SlcanFrameHead& head,
                                               std::array<std::uint8_t, 8>& data)
{
    if (line.empty() || (line[0] != 't' && line[0] != 'T' && line[0] != 'r' && line[0] != 'R'))
        return "not a frame";
    head = {};
    head.extended = line[0] == 'T' || line[0] == 'R';
    head.remote = line[0] == 'r' || line[0] == 'R';
    const std::size_t idDigits = head.extended ? 8 : 3;
    if (line.size() < 1 + idDigits + 1)
        return "a frame cut short";
    const auto identifier = HexNumber(line.substr(1, idDigits));
    if (!identifier || *identifier > (head.extended ? 0x1FFFFFFFu : 0x7FFu))
        return head.extended ? "an identifier that is no 29-bit number" : "an identifier that is no 11-bit number";
    head.identifier = *identifier;
    const char countDigit = line[1 + idDigits];
    if (countDigit < '0' || countDigit > '8')
        return "a count that is not 0 to 8";
    head.count = static_cast<std::uint8_t>(countDigit - '0');
    std::string_view rest = line.substr(2 + idDigits);
    const std::size_t dataDigits = head.remote ? 0 : 2u * head.count;
    if (rest.size() != dataDigits && rest.size() != dataDigits + 4)
        return "a frame whose length does not match its count";
    for (std::size_t i = 0; i < dataDigits; i += 2) {
        const auto value = HexNumber(rest.substr(i, 2));
        if (!value)
            return "data that is not hex";
        data[i / 2] = static_cast<std::uint8_t>(*value);
    }
    if (rest.size() == dataDigits + 4) {
        const auto stamp = HexNumber(rest.substr(dataDigits));
        if (!stamp || *stamp > 0xEA5F)  // the adapters count milliseconds up to 59,999
            return "a timestamp that is no 4-digit count of milliseconds";
        head.timestamp = static_cast<std::uint16_t>(*stamp);
    }
    return nullptr;
}

std::optional<SlcanFrame> ReadSlcanFrame(std::string_view line, std::string& why)
{
    SlcanFrameHead head;
    std::array<std::uint8_t, 8> data{};
    if (const char* fault = ReadSlcanFrameInto(line, head, data)) {
        why = fault;
        return std::nullopt;
    }
    why.clear();
    SlcanFrame frame;
    frame.identifier = head.identifier;
    frame.extended = head.extended;
    frame.remote = head.remote;
    frame.count = head.count;
    if (!head.remote)
        frame.data.assign(data.begin(), data.begin() + head.count);
    frame.timestamp = head.timestamp;
    return frame;
}

std::string SlcanFlagWords(std::uint8_t flags)
{
    std::string words;
    for (std::size_t bit = 0; bit < kFlagWords.size(); ++bit) {
        // The shift binds tighter than the &, so this tests one bit at a time. Flags 0x05 give
        // "receive queue full, error warning".
        if ((flags >> bit & 1) == 0)
            continue;
        words += (words.empty() ? "" : ", ") + std::string(kFlagWords[bit]);
    }
    return words.empty() ? "no flag set" : words;
}

SlcanAnswer SlcanReader::Answer() const
{
    SlcanAnswer answer;
    answer.text = m_line;
    answer.length = m_length;
    if (m_length > kLongestAnswer) {
        answer.kind = SlcanAnswer::Kind::Garbled;
        answer.why = "a line of " + std::to_string(m_length) + " characters, longer than any answer";
        return answer;
    }
    if (m_line.empty()) {
        answer.kind = SlcanAnswer::Kind::Taken;
        return answer;
    }
    const char letter = m_line[0];
    if ((letter == 'z' || letter == 'Z') && m_line.size() == 1) {
        answer.kind = SlcanAnswer::Kind::FrameSent;
        return answer;
    }
    if (letter == 't' || letter == 'T' || letter == 'r' || letter == 'R') {
        if (auto frame = ReadSlcanFrame(m_line, answer.why)) {
            answer.kind = SlcanAnswer::Kind::Frame;
            answer.frame = std::move(*frame);
        } else {
            answer.kind = SlcanAnswer::Kind::Garbled;
        }
        return answer;
    }
    if (letter == 'F' && m_line.size() == 3) {
        if (const auto flags = HexNumber(std::string_view(m_line).substr(1))) {
            answer.kind = SlcanAnswer::Kind::Flags;
            answer.flags = static_cast<std::uint8_t>(*flags);
            return answer;
        }
    }
    // A version (V1013), a serial number (N1234) and the like: letters and
    // digits after a capital letter.
    const bool word = std::isupper(static_cast<unsigned char>(letter)) != 0 &&
                      std::all_of(m_line.begin() + 1, m_line.end(),
                                  [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
    answer.kind = word ? SlcanAnswer::Kind::Other : SlcanAnswer::Kind::Garbled;
    if (!word)
        answer.why = "a line that is no answer of an adapter";
    return answer;
}

void SlcanReader::Feed(std::span<const std::uint8_t> bytes, std::vector<SlcanAnswer>& answers)
{
    struct Appender : ISlcanAnswerSink {
        explicit Appender(std::vector<SlcanAnswer>& to) : answers(to) {}
        void Take(const SlcanAnswer& answer) override { answers.push_back(answer); }
        std::vector<SlcanAnswer>& answers;
    } appender(answers);
    Feed(bytes, appender);
}

MORVANE_HOT_PATH void SlcanReader::Feed(std::span<const std::uint8_t> bytes, ISlcanAnswerSink& sink)
{
    // CR alone, the answer every frame gets: one answer, never rebuilt.
    static const SlcanAnswer kTaken{};
    for (const std::uint8_t byte : bytes) {
        const char c = static_cast<char>(byte);
        if (c == kSlcanEnd && m_length == 0) {
            sink.Take(kTaken);
            continue;
        }
        if (c == kSlcanEnd || c == kSlcanBell) {
            // A BELL ends whatever came before it, which is then reported on its own.
            if (c == kSlcanEnd || m_length > 0) {
                SlcanAnswer answer = Answer();
                if (c == kSlcanBell) {
                    answer.kind = SlcanAnswer::Kind::Garbled;
                    answer.why = "a line cut short by a refusal";
                }
                sink.Take(answer);
            }
            if (c == kSlcanBell) {
                SlcanAnswer refused;
                refused.kind = SlcanAnswer::Kind::Refused;
                sink.Take(refused);
            }
            m_line.clear();
            m_length = 0;
            continue;
        }
        ++m_length;
        if (m_line.size() < kMostKept)
            m_line.push_back(c);
    }
}

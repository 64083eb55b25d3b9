#include "capture/pcapng_blocks.h"

#include <algorithm>
#include <cstring>

namespace pcapng {
namespace {

constexpr std::uint32_t kSectionHeaderBlock = 0x0A0D0D0A;
constexpr std::uint32_t kInterfaceBlock = 0x00000001;
constexpr std::uint32_t kEnhancedPacketBlock = 0x00000006;
constexpr std::uint32_t kJournalExportBlock = 0x00000009;
constexpr std::uint32_t kByteOrderMagic = 0x1A2B3C4D;
constexpr std::uint16_t kOptionEnd = 0;
constexpr std::uint16_t kOptionComment = 1;
constexpr std::uint16_t kShbUserApplication = 4;
constexpr std::uint16_t kIfName = 2;
constexpr std::uint16_t kIfDescription = 3;
constexpr std::uint16_t kEpbFlags = 2;

void Put16(std::string& out, std::uint16_t v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void Put32(std::string& out, std::uint32_t v)
{
    const char bytes[4] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                           static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
    out.append(bytes, 4);
}

void Pad(std::string& out) { out.append((4 - out.size() % 4) % 4, '\0'); }

void PutOption(std::string& out, std::uint16_t code, std::string_view value)
{
    if (value.empty())
        return;
    // An option's length is 16 bits: a longer text is cut at a character's start.
    std::size_t length = std::min<std::size_t>(value.size(), 0xFFF0);
    while (length < value.size() && length > 0 && (static_cast<unsigned char>(value[length]) & 0xC0) == 0x80)
        --length;
    Put16(out, code);
    Put16(out, static_cast<std::uint16_t>(length));
    out.append(value.data(), length);
    Pad(out);
}

// Opens a block at out's end; Close writes its length at both ends.
std::size_t Open(std::string& out, std::uint32_t type)
{
    const std::size_t start = out.size();
    Put32(out, type);
    Put32(out, 0);
    return start;
}

void Close(std::string& out, std::size_t start)
{
    Pad(out);
    const auto length = static_cast<std::uint32_t>(out.size() - start + 4);
    Put32(out, length);
    for (int i = 0; i < 4; ++i)
        out[start + 4 + static_cast<std::size_t>(i)] = static_cast<char>((length >> (8 * i)) & 0xFF);
}

}  // namespace

void AppendSectionHeader(std::string& out, std::string_view application)
{
    const std::size_t block = Open(out, kSectionHeaderBlock);
    Put32(out, kByteOrderMagic);
    Put16(out, 1);
    Put16(out, 0);
    Put32(out, 0xFFFFFFFF);  // section length -1: not known, the file is written as events come
    Put32(out, 0xFFFFFFFF);
    PutOption(out, kShbUserApplication, application);
    Put32(out, kOptionEnd);
    Close(out, block);
}

void AppendInterface(std::string& out, std::uint16_t linkType, std::string_view name, std::string_view description)
{
    const std::size_t block = Open(out, kInterfaceBlock);
    Put16(out, linkType);
    Put16(out, 0);
    Put32(out, 0);  // no snapshot length: every byte recorded is written
    PutOption(out, kIfName, name);
    PutOption(out, kIfDescription, description);
    Put32(out, kOptionEnd);
    Close(out, block);
}

namespace {

// The packet block option by option, for the rare packets the one-step
// layout below does not take (no comment, or one too long for an option).
std::size_t AppendPacketHead(std::string& out, std::uint32_t interface, std::int64_t micros, std::size_t captured,
                             std::size_t original)
{
    const std::size_t block = Open(out, kEnhancedPacketBlock);
    const auto time = static_cast<std::uint64_t>(micros);
    Put32(out, interface);
    Put32(out, static_cast<std::uint32_t>(time >> 32));
    Put32(out, static_cast<std::uint32_t>(time));
    Put32(out, static_cast<std::uint32_t>(captured));
    Put32(out, static_cast<std::uint32_t>(original));
    return block;
}

void AppendPacketTail(std::string& out, std::size_t block, Direction direction, std::string_view comment)
{
    Pad(out);
    PutOption(out, kOptionComment, comment);
    if (direction != Direction::Unknown) {
        Put16(out, kEpbFlags);
        Put16(out, 4);
        Put32(out, static_cast<std::uint32_t>(direction));
    }
    Put32(out, kOptionEnd);
    Close(out, block);
}

}  // namespace

void AppendPacket(std::string& out, std::uint32_t interface, std::int64_t micros, std::string_view head,
                  std::span<const std::uint8_t> body, std::size_t original, Direction direction,
                  std::string_view comment)
{
    // The block's size is known before a byte is written: one resize, then
    // plain stores, as a capture of a hundred thousand packets needs.
    const auto padded = [](std::size_t n) { return (n + 3) & ~std::size_t{3}; };
    const std::size_t captured = head.size() + body.size();
    const std::size_t commentLength = std::min<std::size_t>(comment.size(), 0xFFF0);
    if (commentLength < comment.size() || comment.empty()) {  // the rare cases, option by option
        const std::size_t block = AppendPacketHead(out, interface, micros, captured, original);
        out.append(head);
        out.append(reinterpret_cast<const char*>(body.data()), body.size());
        AppendPacketTail(out, block, direction, comment);
        return;
    }
    const std::size_t total = 28 + padded(captured) + 4 + padded(commentLength) +
                              (direction != Direction::Unknown ? 8 : 0) + 4 + 4;
    const std::size_t start = out.size();
    out.resize(start + total);
    char* at = out.data() + start;
    const auto put32 = [&at](std::uint32_t v) {
        at[0] = static_cast<char>(v & 0xFF);
        at[1] = static_cast<char>((v >> 8) & 0xFF);
        at[2] = static_cast<char>((v >> 16) & 0xFF);
        at[3] = static_cast<char>(v >> 24);
        at += 4;
    };
    const auto put16 = [&at](std::uint16_t v) {
        at[0] = static_cast<char>(v & 0xFF);
        at[1] = static_cast<char>(v >> 8);
        at += 2;
    };
    const auto time = static_cast<std::uint64_t>(micros);
    put32(kEnhancedPacketBlock);
    put32(static_cast<std::uint32_t>(total));
    put32(interface);
    put32(static_cast<std::uint32_t>(time >> 32));
    put32(static_cast<std::uint32_t>(time));
    put32(static_cast<std::uint32_t>(captured));
    put32(static_cast<std::uint32_t>(original));
    // (Empty pieces have no bytes to copy, and perhaps no address.)
    if (!head.empty())
        std::memcpy(at, head.data(), head.size());
    if (!body.empty())
        std::memcpy(at + head.size(), body.data(), body.size());
    std::memset(at + captured, 0, padded(captured) - captured);
    at += padded(captured);
    put16(kOptionComment);
    put16(static_cast<std::uint16_t>(commentLength));
    std::memcpy(at, comment.data(), commentLength);
    std::memset(at + commentLength, 0, padded(commentLength) - commentLength);
    at += padded(commentLength);
    if (direction != Direction::Unknown) {
        put16(kEpbFlags);
        put16(4);
        put32(static_cast<std::uint32_t>(direction));
    }
    put32(kOptionEnd);
    put32(static_cast<std::uint32_t>(total));
}

void AppendJournalEntry(std::string& out, std::int64_t micros, std::string_view message)
{
    const std::size_t block = Open(out, kJournalExportBlock);
    out += "__REALTIME_TIMESTAMP=" + std::to_string(micros) + "\n";
    out += "SYSLOG_IDENTIFIER=morvane\n";
    // The export format's text fields end at a line end: one is written as a space.
    out += "MESSAGE=";
    for (char c : message)
        out.push_back(c == '\n' || c == '\r' ? ' ' : c);
    out += "\n\n";
    Close(out, block);
}

}  // namespace pcapng

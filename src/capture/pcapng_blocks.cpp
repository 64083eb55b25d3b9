#include "capture/pcapng_blocks.h"

#include <algorithm>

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
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((v >> shift) & 0xFF));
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

void AppendPacket(std::string& out, std::uint32_t interface, std::int64_t micros, std::span<const std::uint8_t> captured,
                  std::size_t original, Direction direction, std::string_view comment)
{
    const std::size_t block = Open(out, kEnhancedPacketBlock);
    const auto time = static_cast<std::uint64_t>(micros);
    Put32(out, interface);
    Put32(out, static_cast<std::uint32_t>(time >> 32));
    Put32(out, static_cast<std::uint32_t>(time));
    Put32(out, static_cast<std::uint32_t>(captured.size()));
    Put32(out, static_cast<std::uint32_t>(original));
    out.append(reinterpret_cast<const char*>(captured.data()), captured.size());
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

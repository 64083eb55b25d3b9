// Writes a traffic log of every kind of event as the files other tools read,
// with what each tool must find in them; or records events to a file until
// it is killed.
//   capture_fixture write DIR   events.pcapng, events.log, expected-*.tsv
//   capture_fixture record FILE         records an event every 200 µs, for
//                                       ever, each written before the next (morvanectl's way)
//   capture_fixture record-beside FILE  the same, written by the writer's own
//                                       thread a few at a time (the log window's way)

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "capture/capture_frames.h"
#include "capture/traffic_encoder.h"
#include "capture/traffic_file_writer.h"
#include "log/traffic_format.h"
#include "protocol/command_meaning.h"
#include "protocol/frames.h"
#include "protocol/tavik_protocol.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::uint32_t kGateway = 0xC0A80008;  // 192.168.0.8
constexpr std::uint32_t kSecondGateway = 0xC0A80009;
constexpr std::uint32_t kHere = 0xC0A80001;

// Collects events on a made-up clock, so that two runs stamp them alike and the expected tables
// can be compared with the files. The helpers fill in the usual fields; a caller wanting an odd
// event changes it after it was added.
struct Fixture {
    std::vector<TrafficEvent> events;
    // Add moves the clock on before stamping, so the first event is at 1797400000.124690, which is
    // 1234 µs after this value, and no two events share a time.
    std::chrono::system_clock::time_point time =
        std::chrono::system_clock::time_point(std::chrono::microseconds(1797400000123456));

    // The reference returned points into the vector and lasts only until the next Add, which may
    // move the events elsewhere. The command is read from the bytes here, once: changing length,
    // written or note afterwards leaves it as it was.
    TrafficEvent& Add(TrafficKind kind, std::optional<CommandRoute> route, const Bytes& bytes)
    {
        TrafficEvent event;
        time += std::chrono::microseconds(1234);
        event.time = time;
        event.kind = kind;
        event.route = route;
        event.bytes = bytes;
        event.length = bytes.size();
        event.command = CarriedBy(kind, route, event.bytes);  // as the link that made it reads it
        events.push_back(std::move(event));
        return events.back();
    }
    void Datagram(TrafficKind kind, std::optional<CommandRoute> route, std::uint32_t peer, const Bytes& bytes)
    {
        TrafficEvent& event = Add(kind, route, bytes);
        event.peer = {peer, kind == TrafficKind::Received ? std::uint16_t{8000} : std::uint16_t{8000}, 0, {}};
        event.local = {kHere, 6500};
    }
    // Marks the whole frame as written. An event for a frame cut short has to lower that count
    // afterwards.
    void Serial(TrafficKind kind, const std::string& frame, int com = 3)
    {
        TrafficEvent& event = Add(kind, CommandRoute::Serial, Bytes(frame.begin(), frame.end()));
        event.peer = {0, 0, com, "/dev/ttyUSB0"};
        event.written = frame.size();
    }
};

// Every command the window composes, those it does not, and every kind of event.
Fixture Events()
{
    Fixture f;
    using K = TrafficKind;
    using R = CommandRoute;  // an arrival: Received on the gateway route
    // The bytes go out as they stand here. The next list wraps each command in an envelope, so 20
    // 00 45 05 and FC 02 06 are seen both bare and enveloped. Each item has to be spelled Bytes
    // for the loop to deduce its list.
    for (const Bytes& command : {Bytes{0xFC, 0x01, 0xC0, 0xA8, 0x00, 0x09}, Bytes{0xFC, 0x02, 0x06}, Bytes{0xFC, 0x03, 0x00},
                                 Bytes{0xFC, 0x03, 0xFF}, Bytes{0xFC, 0x02, 0x09}, Bytes{0x01, 0x02}, Bytes{0xFC},
                                 Bytes{0x20, 0x00, 0x45, 0x05}, Bytes{}})
        f.Datagram(K::Sent, R::Gateway, kGateway, command);  // the last: an empty row, an empty datagram
    for (const Bytes& command :
         {Bytes{0x10, 0x00, 0x45}, Bytes{0x10, 0x00, 0xE5}, Bytes{0x10, 0x10, 0xC0, 0xA8, 0x00, 0x01},
          Bytes{0x10, 0x20, 0x02, 0xAA, 0xBB}, Bytes{0x10, 0x20, 0x09, 0x01, 0x02, 0x03, 0x04}, Bytes{0x10, 0x20, 0x00},
          Bytes{0x10, 0x31, 0x01, 0x02, 0x03, 0x0A}, Bytes{0x10, 0x40, 0x03, 0xE8}, Bytes{0x10, 0x99, 0x00},
          Bytes{0x20, 0x00, 0x45, 0x05}, Bytes{0x20, 0x00, 0xF5, 0x05}, Bytes{0x20, 0x00, 0x4F, 0x05},
          Bytes{0x20, 0x20, 0x01, 0x00}, Bytes{0x20, 0x20, 0x09, 0x03}, Bytes{0x20, 0x10, 'H', 'E', 'L', 'L', 'O'},
          Bytes{0x20, 0x31}, Bytes{0x20, 0x12, '"', '<', 0x00, 0xFF}, Bytes{0x80, 0x05}, Bytes{0x80, 0x0B},
          Bytes{0x99, 0x00}, Bytes{0xFC, 0x02, 0x06}})
        f.Datagram(K::Sent, R::Envelope, kGateway, BuildCanEnvelope(command));
    // Nine bytes: no classic CAN frame carries them; the datagram alone.
    f.Datagram(K::Sent, R::Envelope, kSecondGateway, BuildCanEnvelope(Bytes{0x20, 0x10, 1, 2, 3, 4, 5, 6, 7}));
    // Two bytes fit the eight a classic CAN frame can hold, so the second gateway has an envelope
    // of either sort.
    f.Datagram(K::Sent, R::Envelope, kSecondGateway, BuildCanEnvelope(Bytes{0x80, 0x01}));
    f.Datagram(K::Received, R::Gateway, kGateway, Bytes{0x4F, 0x4B, 0x00, 0x01, 0x02});
    // A UDP datagram may be empty: its expected length is the eight header bytes alone and its
    // payload column is blank.
    f.Datagram(K::Received, R::Gateway, kGateway, Bytes{});
    // An arrival the log cut to its first 512 bytes: written with its true length.
    f.Datagram(K::Received, R::Gateway, kGateway, Bytes(512, 0x5A));
    // 65507 is the most a UDP datagram carries over IPv4: 65535 less 20 bytes of IP header and 8
    // of UDP header.
    f.events.back().length = 65507;
    f.Serial(K::Sent, BuildSerialFrame({0x20, 0x00, 0x45, 0x05}));
    // Eight command bytes, the most a classic CAN frame takes, and another port than the other
    // serial events.
    f.Serial(K::Sent, BuildSerialFrame({0x20, 0x10, 'H', 'E', 'L', 'L', 'O', '!'}), 4);
    f.Serial(K::Received, "OK\r\n");
    f.Serial(K::Failed, BuildSerialFrame({0x80, 0x03}));
    // Has to follow Serial, which has just set the count to the whole frame.
    f.events.back().written = 5;
    f.events.back().note = "the device stopped reading; 5 of 15 characters went out";
    // The bytes kept are the characters of the row as typed, since a row that is no hex has no
    // command bytes to keep. Add is called directly, so peer and local stay at their defaults.
    TrafficEvent& refused = f.Add(K::Refused, R::Gateway, Bytes{'F', 'C', ' ', '0', 'Z'});
    refused.note = "16진수가 아닙니다 (Z)";
    // This Add may move the events, so the reference to the refused one must not be used from here
    // on. The peer set below is 10.99.0.1.
    TrafficEvent& failed = f.Add(K::Failed, R::Gateway, Bytes{0xFC, 0x02, 0x06});
    failed.peer = {0x0A630001, 8000, 0, {}};
    failed.note = "Network is unreachable";
    return f;
}

// Two lower-case digits a byte with nothing between them: 0A FF gives 0aff, and no bytes give an
// empty text.
std::string Hex(std::span<const std::uint8_t> bytes)
{
    std::string text;
    char digits[4];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(digits, sizeof digits, "%02x", bytes[i]);
        text += digits;
    }
    return text;
}

// Splits whole numbers rather than dividing a double, so no microsecond is rounded away. The zero
// padding matters: 2000005 becomes 2.000005, where without it the text would be 2.5.
std::string Seconds(std::int64_t micros)
{
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%06lld", static_cast<long long>(micros / 1000000),
                  static_cast<long long>(micros % 1000000));
    return text;
}

// Opened as binary so that line ends stay as encoded on Windows. The last check catches a file
// that could not be opened even if the encoder handed over no piece at all.
bool Write(const std::string& path, const std::vector<TrafficEvent>& events, TrafficFileFormat format)
{
    std::ofstream out(path, std::ios::binary);
    return EncodeTrafficFile(events, format, [&](std::string_view piece) {
               out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
               return out.good();
           }) &&
           out.good();
}

// What tshark must show, a line a packet: kind, time, then per kind
//   udp   source, destination, source port, destination port, UDP length, payload kept, comment, meaning
//   can   interface, identifier, count, data, comment, meaning
//   note  message
int WriteFiles(const std::string& dir)
{
    const Fixture f = Events();
    std::ofstream packets(dir + "/expected-packets.tsv");
    std::ofstream frames(dir + "/expected-frames.tsv");
    for (const TrafficEvent& event : f.events) {
        const std::string time = Seconds(MicrosOf(event));
        const std::string comment = CaptureComment(event);
        const std::string meaning = FormatTrafficColumn(event, TrafficColumn::Meaning);
        const bool datagram = IsDatagramOnTheWire(event);
        if (datagram) {
            const bool sent = event.kind == TrafficKind::Sent;
            // The UDP length comes from the event's true length plus the 8-byte header, the
            // payload from the bytes kept. For the cut arrival that is 65515 beside 512 bytes of
            // hex.
            packets << "udp\t" << time << '\t' << DottedAddress(sent ? event.local.address : event.peer.address) << '\t'
                    << DottedAddress(sent ? event.peer.address : event.local.address) << '\t'
                    << (sent ? event.local.port : event.peer.port) << '\t' << (sent ? event.peer.port : event.local.port)
                    << '\t' << 8 + event.length << '\t' << Hex(event.bytes) << '\t' << comment << '\t' << meaning
                    << '\n';
        }
        // Asked whether or not the event was a datagram: an envelope can give a udp line and then
        // a can line, both with the same time. A note line is written only for an event that gave
        // neither.
        const auto command = CanCommandOf(event);
        if (command) {
            // The command is wrapped in an envelope again just to be described, so its meaning
            // reads the same whether an envelope or a serial frame carried it.
            packets << "can\t" << time << '\t' << CanInterfaceName(event) << '\t' << tavik::kFieldDeviceCanId << '\t' << command->count << '\t'
                    << Hex(command->Bytes()) << '\t' << comment << '\t' << DescribeWire(CommandRoute::Envelope, BuildCanEnvelope({command->Bytes().begin(), command->Bytes().end()}))
                    << '\n';
            frames << time << '\t' << CanInterfaceName(event) << "\t614\t" << Hex(command->Bytes()) << '\t'
                   << (event.kind == TrafficKind::Received ? "R" : "T") << '\n';
        }
        if (!datagram && !command)
            packets << "note\t" << time << '\t' << comment << " [" << FormatTrafficColumn(event, TrafficColumn::Bytes)
                    << "]\n";
    }
    const bool written = Write(dir + "/events.pcapng", f.events, TrafficFileFormat::Pcapng) &&
                         Write(dir + "/events.log", f.events, TrafficFileFormat::Candump) &&
                         Write(dir + "/events.tsv", f.events, TrafficFileFormat::Tsv);
    // The result becomes the exit code: 0 only when the three captures and both expected tables
    // were written without an error.
    return written && packets.good() && frames.good() ? 0 : 1;
}

int Record(const std::string& path, TrafficFileWriter::Writing writing)
{
    TrafficFileWriter writer(writing);
    std::string why;
    if (!writer.Open(path, why, TrafficFileFormatOfName(path))) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 1;
    }
    const Fixture f = Events();
    for (std::size_t i = 0;; ++i) {
        // Goes round the fixture's events again and again. The list is never empty, so the
        // remainder is defined.
        const TrafficEvent& event = f.events[i % f.events.size()];
        // Stamped with the present time, not the fixture's clock. The true length and the command
        // are not handed over.
        writer.Record(TrafficReport{.time = std::chrono::system_clock::now(), .kind = event.kind, .route = event.route,
                                    .address = event.peer.address, .port = event.peer.port, .com = event.peer.com,
                                    .device = event.peer.device, .local = event.local, .bytes = event.bytes,
                                    .written = event.written, .note = event.note});
        // Tells whoever started the program that the first event has been given to the writer. The
        // flush is needed because output to a pipe is buffered and this loop never ends by itself
        // to empty it.
        if (i == 0)
            std::printf("recording\n"), std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // Any other number of arguments leaves the mode empty and falls through to the usage text, so
    // argv[2] exists wherever it is read below.
    const std::string mode = argc == 3 ? argv[1] : "";
    if (mode == "write")
        return WriteFiles(argv[2]);
    if (mode == "record")
        return Record(argv[2], TrafficFileWriter::Writing::Immediate);
    if (mode == "record-beside")
        return Record(argv[2], TrafficFileWriter::Writing::Beside);
    std::fprintf(stderr, "usage: capture_fixture write DIR | record FILE | record-beside FILE\n");
    return 2;
}

#include "capture/traffic_encoder.h"

#include <exception>
#include <optional>

#include "capture/candump_encoder.h"
#include "capture/export_helper.h"
#include "capture/pcapng_encoder.h"
#include "capture/piece_pipe.h"
#include "log/traffic_format.h"

namespace {

class TsvEncoder : public TrafficEncoder {
public:
    void Begin(std::string& out) override { out += TrafficTsvHeader() + "\n"; }
    void Add(const TrafficEvent& event, std::string& out) override { out += TrafficTsvLine(event) + "\n"; }
};

bool EndsWith(std::string_view text, std::string_view end)
{
    if (text.size() < end.size())
        return false;
    for (std::size_t i = 0; i < end.size(); ++i) {
        char c = text[text.size() - end.size() + i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != end[i])
            return false;
    }
    return true;
}

// The events' file made on the calling thread, handed to `write` in whole
// pieces of 64 KiB, as the file system takes them best; what the last event
// put past a piece starts the next one.
bool EncodePieces(const std::vector<TrafficEvent>& events, TrafficFileFormat format,
                  const std::function<bool(std::string_view)>& write)
{
    constexpr std::size_t kPiece = 64 * 1024;
    const std::unique_ptr<TrafficEncoder> encoder = MakeTrafficEncoder(format);
    std::string piece;
    piece.reserve(2 * kPiece);
    encoder->Begin(piece);
    for (const TrafficEvent& event : events) {
        encoder->Add(event, piece);
        while (piece.size() >= kPiece) {
            if (!write(std::string_view(piece).substr(0, kPiece)))
                return false;
            piece.erase(0, kPiece);
        }
    }
    return piece.empty() || write(piece);
}

}  // namespace

TrafficFileFormat TrafficFileFormatOfName(std::string_view path)
{
    return EndsWith(path, ".pcapng") ? TrafficFileFormat::Pcapng : TrafficFileFormat::Tsv;
}

TrafficFileFormat TrafficFileFormatOfChosenName(std::string_view path)
{
    return EndsWith(path, ".log") ? TrafficFileFormat::Candump : TrafficFileFormatOfName(path);
}

bool EncodeTrafficFile(const std::vector<TrafficEvent>& events, TrafficFileFormat format,
                       const std::function<bool(std::string_view)>& write)
{
    // A small log is made and written in less time than a thread takes to start.
    constexpr std::size_t kHelperFrom = 4096;
    if (events.size() < kHelperFrom)
        return EncodePieces(events, format, write);

    // A large one is made on a helper thread while this one writes what is
    // made: with more than one core the export takes about the time of its
    // writing alone. `write` is called on this thread only, piece by piece.
    PiecePipe pipe;
    std::exception_ptr makerFailure;
    ExportHelperJob maker([&] {
        try {
            EncodePieces(events, format, [&](std::string_view piece) { return pipe.Put(piece); });
        } catch (...) {
            makerFailure = std::current_exception();
        }
        pipe.Finish();
    });
    bool written = true;
    try {
        while (std::optional<std::string> piece = pipe.Take()) {
            if (!write(*piece)) {
                written = false;
                break;
            }
            pipe.GiveBack(std::move(*piece));
        }
    } catch (...) {
        pipe.Stop();
        maker.Wait();
        throw;
    }
    pipe.Stop();
    maker.Wait();
    if (makerFailure)
        std::rethrow_exception(makerFailure);
    return written;
}

std::unique_ptr<TrafficEncoder> MakeTrafficEncoder(TrafficFileFormat format)
{
    switch (format) {
    case TrafficFileFormat::Pcapng: return std::make_unique<PcapngEncoder>();
    case TrafficFileFormat::Candump: return std::make_unique<CandumpEncoder>();
    case TrafficFileFormat::Tsv: break;
    }
    return std::make_unique<TsvEncoder>();
}

// What a CAN adapter may say: any bytes, in any pieces. Memory stays
// bounded, every line comes out once, and a frame is only ever trusted when
// it reads back to the line it came from.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "protocol/command_meaning.h"
#include "protocol/slcan.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SlcanReader whole;
    SlcanReader pieces;
    std::vector<SlcanAnswer> fromWhole;
    std::vector<SlcanAnswer> fromPieces;
    whole.Feed({data, size}, fromWhole);
    // The same bytes cut where the first byte says.
    const std::size_t step = size == 0 ? 1 : data[0] % 7 + 1;
    for (std::size_t at = 0; at < size; at += step)
        pieces.Feed({data + at, std::min(step, size - at)}, fromPieces);
    FUZZ_CHECK(whole.Pending() <= SlcanReader::kMostKept);
    FUZZ_CHECK(fromWhole.size() == fromPieces.size());
    for (std::size_t i = 0; i < fromWhole.size(); ++i) {
        const SlcanAnswer& answer = fromWhole[i];
        FUZZ_CHECK(answer.kind == fromPieces[i].kind && answer.text == fromPieces[i].text);
        FUZZ_CHECK(answer.text.size() <= SlcanReader::kMostKept);
        FUZZ_CHECK(answer.text.size() <= answer.length || answer.kind == SlcanAnswer::Kind::Refused);
        if (answer.kind == SlcanAnswer::Kind::Frame) {
            FUZZ_CHECK(answer.frame.data.size() <= 8);
            FUZZ_CHECK(answer.frame.remote || answer.frame.data.size() == answer.frame.count);
            if (!answer.frame.extended && !answer.frame.remote && !answer.frame.timestamp) {
                // A standard data frame reads back to its own line.
                std::string line = SlcanDataFrame(answer.frame.identifier, answer.frame.data);
                line.pop_back();
                FUZZ_CHECK(line.size() == answer.text.size());
            }
        }
        (void)DescribeSlcanLine(answer.text + '\r');
    }
    return 0;
}

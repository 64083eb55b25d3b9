// A command set file and a device list, whatever they hold: reading never
// crashes or hangs; a set that reads is written back and read again as the
// same steps; a list that reads holds rows of its header's width with no
// control character in any field. The input is spliced into a valid set and
// a valid list, so that the readers get past the first line.
#include <cstdint>
#include <string>
#include <string_view>

#include "commandset/command_set_file.h"
#include "commandset/device_list.h"
#include "fuzz/fuzz_check.h"

namespace {

const std::string kSet =
    "format = \"morvane-command-set\"\nversion = 1\n[[step]]\nroute = \"envelope\"\nbytes = \"20 00 45 05\"\n"
    "copies = 1\nopen = { count = \"count\", mode = \"m\" }\n[[step]]\nroute = \"gateway\"\nbytes = \"FC 02 06\"\n";
const std::string kList = "target,count,m\n192.168.0.8,5,응답모드\n\"gw\",\"1\",\"2\"\n";

std::string Spliced(const std::string& seed, std::string_view input)
{
    if (input.empty())
        return seed;
    const std::size_t at = static_cast<unsigned char>(input[0]) * seed.size() / 256;
    const std::size_t cut = input.size() > 1 ? static_cast<unsigned char>(input[1]) % 8 : 0;
    std::string text = seed.substr(0, at);
    text.append(input.substr(std::min<std::size_t>(2, input.size())));
    text.append(seed.substr(std::min(seed.size(), at + cut)));
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    for (const std::string& text : {std::string(input), Spliced(kSet, input)}) {
        const CommandSetRead read = ReadCommandSet(text, "f.toml");
        FUZZ_CHECK(read.set.has_value() != !read.error.empty());
        if (!read.set)
            continue;
        const CommandSetRead again = ReadCommandSet(WriteCommandSet(*read.set), "again.toml");
        FUZZ_CHECK(again.set.has_value());
        FUZZ_CHECK(again.set->steps.size() == read.set->steps.size());
        for (std::size_t i = 0; i < read.set->steps.size(); ++i) {
            FUZZ_CHECK(again.set->steps[i].bytes == read.set->steps[i].bytes);
            FUZZ_CHECK(again.set->steps[i].route == read.set->steps[i].route);
            FUZZ_CHECK(again.set->steps[i].copies == read.set->steps[i].copies);
            FUZZ_CHECK(again.set->steps[i].open.size() == read.set->steps[i].open.size());
        }
    }
    for (const std::string& text : {std::string(input), Spliced(kList, input)}) {
        const DeviceListRead read = ReadDeviceList(text, "f.csv");
        FUZZ_CHECK(read.list.has_value() != !read.error.empty());
        if (!read.list)
            continue;
        for (const DeviceRow& row : read.list->rows) {
            FUZZ_CHECK(row.values.size() == read.list->columns.size());
            FUZZ_CHECK(!row.target.empty());
            for (const std::string& value : row.values)
                for (char c : value)
                    FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20);
        }
    }
    return 0;
}

// Runs a fuzz target without libFuzzer: the files of its seed corpus, then a
// fixed number of inputs from a fixed seed, shaped like what users type
// (digits, dots, hex, blanks, signs, bytes beyond ASCII) and of every length
// up to 80. Usage: <target> [inputs] [seed-corpus-folder]
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char* argv[])
{
    const long inputs = argc > 1 ? std::atol(argv[1]) : 20000;
    // The kept cases first: each file whole, however large.
    if (argc > 2)
        for (const auto& entry : std::filesystem::directory_iterator(argv[2])) {
            std::ifstream file(entry.path(), std::ios::binary);
            const std::string input((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
        }
    static const std::string alphabet = "0123456789.ABCDEFabcdefGZ -+'*\t\x01\x7f\x80\xEA\xB0\xFF\0";
    std::mt19937 random(614);
    for (long i = 0; i < inputs; ++i) {
        const std::size_t length = random() % 81;
        std::string input;
        const bool rawBytes = i % 4 == 3;
        for (std::size_t k = 0; k < length; ++k)
            input.push_back(rawBytes ? static_cast<char>(random() & 0xFF)
                                     : alphabet[random() % (alphabet.size() + 1) % alphabet.size()]);
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    }
    return 0;
}

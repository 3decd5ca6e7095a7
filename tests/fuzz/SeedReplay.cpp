// The main of a fuzz target in the regular build: runs the target once over
// each file of its seed folder, as libFuzzer starts from them, so a target
// that no longer holds on its own seeds fails the suite without clang. A
// failed check aborts (fuzz/Check.h); the seed it was on is named first.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SEED-FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::vector<std::filesystem::path> seeds;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (entry->is_regular_file()) seeds.push_back(entry->path());
    }
    if (error) {
        std::fprintf(stderr, "%s: %s\n", folder.c_str(), error.message().c_str());
        return 1;
    }
    // Without seeds the test would pass having run nothing.
    if (seeds.empty()) {
        std::fprintf(stderr, "%s: no seeds\n", folder.c_str());
        return 1;
    }
    std::sort(seeds.begin(), seeds.end());

    for (const auto& seed : seeds) {
        std::ifstream in(seed, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (in.bad()) {
            std::fprintf(stderr, "%s: cannot be read\n", seed.c_str());
            return 1;
        }
        std::fprintf(stderr, "seed %s\n", seed.c_str());
        // A buffer of exactly the input's size, as libFuzzer passes it, so that
        // a sanitized build sees a read past its end.
        const auto data = std::make_unique<std::uint8_t[]>(bytes.size());
        std::copy(bytes.begin(), bytes.end(), data.get());
        LLVMFuzzerTestOneInput(data.get(), bytes.size());
    }
    std::printf("%zu seeds held\n", seeds.size());
    return 0;
}

// Intra-line highlights of a unified patch, its lines split at line feeds.

#include "Highlights.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto input = Fuzz::bytes(data, size);
    const auto lines = Text::components(input, "\n");
    const auto highlights = FileComparison::patchHighlights(lines);

    for (const auto& [index, ranges] : highlights) {
        FUZZ_CHECK(index < lines.size());
        const std::string_view line = lines[index];
        FUZZ_CHECK(line.starts_with('-') || line.starts_with('+'));
        FUZZ_CHECK(!ranges.empty());
        Fuzz::checkHighlights(ranges, line.substr(1), 1);
    }
    return 0;
}

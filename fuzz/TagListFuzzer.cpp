// Tags from `for-each-ref` output in the format the tag list asks for, and
// remote tags from `ls-remote --refs --tags` output.

#include "Check.h"
#include "git/command/Tags.h"
#include "git/model/References.h"

namespace {

// What the resolver of a tag of a tag answers; no input holds it.
const std::string resolved = "resolved\x01";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto input = Fuzz::bytes(data, size);
    std::size_t resolutions = 0;
    const auto tags = Git::parseTagList(input, [&](const std::string& objectID) {
        FUZZ_CHECK(Fuzz::within(input, objectID));
        ++resolutions;
        return std::optional<std::string>(resolved);
    });

    std::size_t resolvedTargets = 0;
    for (const Git::Tag& tag : tags) {
        FUZZ_CHECK(Fuzz::within(input, tag.name));
        FUZZ_CHECK(tag.name.find('\t') == std::string::npos);
        FUZZ_CHECK(Fuzz::within(input, tag.objectID));
        // Names stay bytes; the annotation is text to show, without the
        // white space around the message.
        FUZZ_CHECK(Fuzz::isText(tag.annotation));
        FUZZ_CHECK(Text::trimmed(tag.annotation) == tag.annotation);
        if (tag.target == resolved) {
            ++resolvedTargets;
        } else if (tag.target) {
            FUZZ_CHECK(Fuzz::within(input, *tag.target));
        }
    }
    FUZZ_CHECK(resolvedTargets == resolutions);

    for (const auto& [name, objectID] : Git::parseRemoteTags(input)) {
        FUZZ_CHECK(Fuzz::within(input, Git::References::tags + name));
        FUZZ_CHECK(Fuzz::within(input, objectID + "\t" + Git::References::tags + name));
    }
    return 0;
}

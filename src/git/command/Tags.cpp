#include "git/command/Tags.h"

#include "git/command/Runner.h"
#include "git/model/References.h"
#include "platform/Text.h"

namespace Git {

std::vector<Tag> parseTagList(
    std::string_view output,
    const std::function<std::optional<std::string>(const std::string&)>& resolveTagOfTag) {
    std::vector<Tag> result;
    // Messages may hold any text but NUL, so records end with NUL (and git's line feed).
    for (const auto record : Text::components(output, std::string_view("\0\n", 2))) {
        const auto fields = Text::split(record, '\t', 5, true);
        if (fields.size() != 6) continue;
        const auto name = fields[0], type = fields[1], objectID = fields[2];
        const auto peeledType = fields[3], peeledID = fields[4];

        std::optional<std::string> target;
        if (type == "commit") {
            target = std::string(objectID);
        } else if (peeledType == "commit") {
            target = std::string(peeledID);
        } else if (peeledType == "tag") {
            target = resolveTagOfTag(std::string(objectID));
        }

        // A tag made without a message carries its name as message; the
        // name stays git's bytes, the message is text to show.
        std::string annotation(Text::trimmed(fields[5]));
        annotation = annotation == name ? std::string() : Text::decodeLossy(annotation);

        result.push_back(Tag{
            .objectID = std::string(objectID),
            .annotation = std::move(annotation),
            .name = std::string(name),
            .target = std::move(target),
        });
    }
    return result;
}

std::map<std::string, std::string> parseRemoteTags(std::string_view output) {
    std::map<std::string, std::string> result;
    for (const auto line : Text::split(output, '\n')) {
        const auto pieces = Text::split(line, '\t', 1);
        if (pieces.size() != 2 || !pieces[1].starts_with(References::tags)) continue;
        result[std::string(pieces[1].substr(References::tags.size()))] = std::string(pieces[0]);
    }
    return result;
}

std::vector<Tag> tags(const Repository& repository) {
    const std::string output = runData(
        {"for-each-ref", "--sort=refname",
         "--format=%(refname:strip=2)%09%(objecttype)%09%(objectname)%09%(*objecttype)%09%(*objectname)%09%(if:equals=tag)%(objecttype)%(then)%(contents:subject)%0a%0a%(contents:body)%(end)%00",
         References::tags},
        repository.path);
    return parseTagList(output, [&](const std::string& objectID) {
        return runOrNothing({"rev-parse", "--verify", objectID + "^{commit}"}, repository.path);
    });
}

void createTag(const std::string& name, const std::string& message, const std::string& target,
               const Repository& repository) {
    if (name.empty() || name.front() == '-') {
        throw Failure("Enter a tag name such as v1.4. A leading dash is invalid.");
    }
    if (Text::containsWhitespace(name)) {
        throw Failure("Tag names cannot contain spaces. Put the release description in the annotation.");
    }
    if (!runOrNothing({"check-ref-format", References::tag(name)}, repository.path)) {
        throw Failure("“" + Text::visibleControls(name) +
                      "” is not a valid Git tag name. Try a name such as v1.4.");
    }
    // "whitespace" rather than git's default "strip": a message given here went
    // through no editor, so its lines beginning with "#" are text, not comments.
    // A blank message would leave the tag without one: the name stands in.
    const bool blank = Text::trimmed(message).empty();
    runData({"tag", "-a", "--cleanup=whitespace", "-m", blank ? name : message, "--", name, target},
            repository.path, {.writes = true});
}

std::map<std::string, std::string> publishedTags(const std::string& remote,
                                                 const Repository& repository) {
    // Names and addresses go back to git as they came.
    const std::string addresses =
        runData({"remote", "get-url", "--push", "--all", "--", remote}, repository.path);
    std::optional<std::map<std::string, std::string>> published;
    for (const auto address : Text::split(addresses, '\n')) {
        auto found = parseRemoteTags(
            runData({"ls-remote", "--refs", "--tags", "--", std::string(address)}, repository.path));
        if (!published) {
            published = std::move(found);
            continue;
        }
        std::erase_if(*published, [&](const auto& entry) {
            const auto there = found.find(entry.first);
            return there == found.end() || there->second != entry.second;
        });
    }
    return published.value_or(std::map<std::string, std::string>{});
}

}  // namespace Git

#include "ui/comparison/MergedText.h"

#include <cstddef>

namespace MergedText {

bool hasConflictMarkers(std::string_view text) {
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.starts_with("<<<<<<< ") || line.starts_with(">>>>>>> ") || line == "=======")
            return true;
    }
    return false;
}

std::string inFileForm(std::string_view edited, std::string_view original) {
    if (original.empty() || edited.empty()) return std::string(edited);

    std::size_t crlf = 0;
    std::size_t lf = 0;
    for (std::size_t at = original.find('\n'); at != std::string_view::npos;
         at = original.find('\n', at + 1)) {
        ++(at > 0 && original[at - 1] == '\r' ? crlf : lf);
    }
    const std::string_view ending = crlf > lf ? "\r\n" : "\n";

    std::string_view body = edited;
    if (body.ends_with('\n')) body.remove_suffix(1);
    std::string result;
    while (true) {
        const auto end = body.find('\n');
        result.append(body.substr(0, end));
        if (end == std::string_view::npos) break;
        result.append(ending);
        body.remove_prefix(end + 1);
    }
    if (original.ends_with('\n')) result.append(ending);
    return result;
}

}  // namespace MergedText

#include "ui/comparison/DiffLines.h"


DiffLines::DiffLines(std::string_view diff)
    : text_(QString::fromUtf8(diff.data(), static_cast<qsizetype>(diff.size()))) {
    // The decoder turns a malformed byte into U+FFFD and never takes an LF
    // into a sequence, so the LFs here are the LFs of the bytes.
    const QStringView text(text_);
    starts_.push_back(0);
    for (qsizetype end = text.indexOf(u'\n'); end >= 0; end = text.indexOf(u'\n', end + 1))
        starts_.push_back(static_cast<std::uint32_t>(end + 1));
    starts_.push_back(static_cast<std::uint32_t>(text.size() + 1));
}

QStringView DiffLines::line(std::size_t index) const {
    const std::size_t start = starts_[index];
    std::size_t end = starts_[index + 1] - 1;
    // Only a CR that an LF follows is part of the line end.
    const bool lineFeedFollows = index + 2 < starts_.size();
    if (lineFeedFollows && end > start && text_[static_cast<qsizetype>(end - 1)] == u'\r') --end;
    return QStringView(text_).mid(static_cast<qsizetype>(start),
                                  static_cast<qsizetype>(end - start));
}

DiffLines::Tone DiffLines::tone(QStringView line) {
    if (line.startsWith(u"+++") || line.startsWith(u"---") || line.startsWith(u"@@"))
        return Tone::secondary;
    if (line.startsWith(u'+')) return Tone::added;
    if (line.startsWith(u'-')) return Tone::removed;
    return Tone::primary;
}

bool DiffLines::isHunkHeader(QStringView line) {
    return line.startsWith(u"@@ ");
}

QString DiffLines::drawn(QStringView piece) {
    QString text = piece.toString();
    for (QChar& c : text) {
        const char16_t unit = c.unicode();
        if (unit == u'\r' || unit == 0x2028 || unit == 0x2029 || unit == 0x0085) c = u' ';
    }
    return text;
}

std::vector<std::string_view> DiffLines::byteLines(std::string_view diff) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = diff.find('\n', start);
        if (end == std::string_view::npos) break;
        std::size_t stop = end;
        if (stop > start && diff[stop - 1] == '\r') --stop;
        lines.push_back(diff.substr(start, stop - start));
        start = end + 1;
    }
    lines.push_back(diff.substr(start));
    return lines;
}

#pragma once

#include <QString>
#include <QStringView>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// The lines of a unified diff as the diff view numbers them: the text split
// at every LF with empty pieces kept, a CR right before an LF belonging to
// the line end. A text that ends with LF has an empty last line. Line i here
// is line i of the hunk staging in the git layer.
//
// The text is decoded once; a line is a view into it, so a diff of many
// lines costs one offset per line and not one string per line.
class DiffLines {
public:
    DiffLines() : DiffLines(std::string_view{}) {}
    explicit DiffLines(std::string_view diff);

    std::size_t size() const { return starts_.size() - 1; }
    // Line `index` without its line end.
    QStringView line(std::size_t index) const;

    // How a line is coloured, by its leading characters.
    enum class Tone { primary, secondary, added, removed };
    static Tone tone(QStringView line);
    // A hunk header that carries a stage button: "@@ " (a combined diff's
    // "@@@" does not).
    static bool isHunkHeader(QStringView line);

    // A piece of a line as it is drawn: characters that would end the line
    // inside a text layout (line and paragraph separators, a lone CR) become
    // spaces, one unit for one, so positions stay those of the line.
    static QString drawn(QStringView piece);

    // The same split over the bytes, for the git layer's highlight pass.
    static std::vector<std::string_view> byteLines(std::string_view diff);

private:
    QString text_;
    // Where each line starts in text_, then one past the end of the text plus
    // its (virtual) final LF: line i ends one unit before starts_[i + 1].
    std::vector<std::uint32_t> starts_;
};

#include "ui/kit/Symbols.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStandardPaths>
#include <QString>
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "ui/kit/Style.h"

namespace Symbols {

namespace {

// The theme the application draws its symbols from.
constexpr const char* themeName = "breeze";

// How the theme's drawing of a symbol is taken.
struct Entry {
    std::string_view symbol;
    std::string_view icon;
    // The size whose drawing is used at every size, where the theme draws
    // the symbol otherwise at other sizes (an envelope instead of an arrow,
    // a filled disc instead of a ring); 0: the one for the frame.
    int drawingSize = 0;
    // The mark is taken without the canvas's empty margin, at its own size,
    // and scaled down only where it is larger than the frame: small marks
    // (an arrow, a triangle) stay as bold as the theme draws them.
    bool cropped = false;
    // Drawn in the theme's own colours, never in one: a checked box whose
    // check would vanish in a single colour.
    bool ownColours = false;
    // A second drawing, a dot, centred inside the first at half its size:
    // a chosen radio button is the unchosen ring with a dot in it, the same
    // size and in the same place.
    std::string_view inner = {};
};

// Every symbol the windows name, sorted by symbol name.
constexpr std::array<Entry, 46> table{{
    {"arrow.clockwise", "view-refresh"},
    {"arrow.down.to.line", "download"},
    {"arrow.right", "mail-forward", 16, true},
    {"arrow.triangle.branch", "vcs-branch"},
    {"arrow.up", "vcs-push", 16, true},
    {"arrow.up.arrow.down", "view-sort"},
    {"arrow.up.circle", "go-up"},
    {"arrow.up.to.line", "go-top"},
    {"arrow.uturn.backward", "edit-undo"},
    {"arrow.uturn.forward", "edit-redo"},
    {"arrowtriangle.down.fill", "pan-down-symbolic", 32, true},
    {"checklist", "view-task"},
    {"checkmark", "dialog-ok"},
    {"checkmark.circle", "dialog-ok-apply"},
    {"checkmark.square.fill", "emblem-checked", 0, false, true},
    {"chevron.down", "go-down"},
    {"chevron.left", "go-previous"},
    {"chevron.right", "go-next"},
    {"chevron.up", "go-up"},
    {"circle", "choice-round", 22, true},
    {"circle.inset.filled", "choice-round", 22, true, false, "media-record"},
    {"doc", "text-plain"},
    {"doc.on.doc", "edit-copy"},
    {"doc.text", "document-preview"},
    {"exclamationmark.circle", "emblem-important"},
    {"eye", "view-visible"},
    {"folder", "folder"},
    {"folder.badge.plus", "folder-new"},
    {"globe", "globe"},
    {"largecircle.fill.circle", "choice-round", 22, true, false, "media-record"},
    {"link", "link"},
    {"magnifyingglass", "edit-find"},
    {"network", "globe"},
    {"pencil", "document-edit"},
    {"plus", "list-add"},
    {"plus.circle", "list-add"},
    {"plus.square.fill", "list-add"},
    {"point.topleft.down.to.point.bottomright.curvepath", "distribute-graph-directed"},
    {"rectangle.split.2x1", "view-split-left-right"},
    {"rectangle.split.3x1", "view-file-columns"},
    {"tag", "tag"},
    {"trash", "edit-delete"},
    {"tray.and.arrow.down", "archive-insert"},
    {"tray.and.arrow.up", "archive-extract"},
    {"tray.full", "vcs-stash"},
    {"xmark", "window-close"},
}};

// How a disabled symbol drawn in one colour is faded.
constexpr double disabledOpacity = 0.35;

const Entry* entry(std::string_view symbol) {
    const auto found = std::find_if(table.begin(), table.end(),
                                    [&](const Entry& entry) { return entry.symbol == symbol; });
    return found == table.end() ? nullptr : &*found;
}

// Chooses the symbols' theme once, and lets Qt look for it in the system's
// icon folders also where the platform integration names none (offscreen).
void useTheme() {
    static const bool done = [] {
        QStringList paths = QIcon::themeSearchPaths();
        for (const QString& folder : QStandardPaths::locateAll(QStandardPaths::GenericDataLocation,
                                                               QStringLiteral("icons"),
                                                               QStandardPaths::LocateDirectory))
            if (!paths.contains(folder)) paths << folder;
        QIcon::setThemeSearchPaths(paths);
        QIcon::setThemeName(QString::fromUtf8(themeName));
        return true;
    }();
    (void)done;
}

}  // namespace

std::vector<std::string_view> names() {
    std::vector<std::string_view> result;
    for (const auto& entry : table) result.push_back(entry.symbol);
    return result;
}

std::string_view themeIconName(std::string_view symbol) {
    const Entry* found = entry(symbol);
    return found ? found->icon : std::string_view{};
}

namespace {

QIcon themed(std::string_view name) {
    useTheme();
    return QIcon::fromTheme(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

QPixmap drawing(const Entry& entry, QSize frame, qreal ratio);

}  // namespace

QIcon icon(std::string_view symbol) {
    const Entry* found = entry(symbol);
    if (!found) return {};
    if (found->inner.empty()) return themed(found->icon);
    QIcon composed;
    for (const int size : {8, 16, 32, 64}) composed.addPixmap(drawing(*found, QSize(size, size), 1));
    return composed;
}

namespace {

// The pixels of the image that are not fully transparent.
QRect markBounds(const QImage& image) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QRect bounds;
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(line[x]) > 0) bounds |= QRect(x, y, 1, 1);
    }
    return bounds;
}

// The theme's drawing of `icon` as `entry` takes it, at most the frame's size
// in device pixels.
QPixmap themeDrawing(const Entry& entry, std::string_view icon, QSize frame, qreal ratio) {
    const QIcon drawn = themed(icon);
    if (!entry.drawingSize && !entry.cropped) return drawn.pixmap(frame, ratio);
    const int side = entry.drawingSize ? entry.drawingSize : std::max(frame.width(), frame.height());
    QPixmap pixmap = drawn.pixmap(QSize(side, side), ratio);
    if (pixmap.isNull()) return pixmap;
    if (entry.cropped) {
        const QRect mark = markBounds(pixmap.toImage());
        if (!mark.isEmpty()) pixmap = pixmap.copy(mark);
    }
    const QSize limit = frame * ratio;
    if (pixmap.width() > limit.width() || pixmap.height() > limit.height())
        pixmap = pixmap.scaled(limit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return pixmap;
}

// The theme's drawing of `icon` without its empty margin, `side` device
// pixels square.
QPixmap markDrawing(std::string_view icon, int side) {
    const QPixmap large = themed(icon).pixmap(QSize(64, 64), 1);
    const QRect mark = markBounds(large.toImage());
    return (mark.isEmpty() ? large : large.copy(mark))
        .scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// The theme's drawing of the symbol for `frame` (logical pixels) at `ratio`,
// in its own colours, at most the frame's size.
QPixmap drawing(const Entry& entry, QSize frame, qreal ratio) {
    QPixmap drawn = themeDrawing(entry, entry.icon, frame, ratio);
    if (!drawn.isNull() && !entry.inner.empty()) {
        // The dot half as wide as the ring, with the same parity, so that
        // both share one centre on whole pixels.
        int side = std::min(drawn.width(), drawn.height()) / 2;
        if ((drawn.width() - side) % 2 != 0) ++side;
        const QPixmap dot = markDrawing(entry.inner, side);
        drawn.setDevicePixelRatio(1);
        QPainter painter(&drawn);
        painter.drawPixmap((drawn.width() - dot.width()) / 2, (drawn.height() - dot.height()) / 2,
                           dot);
    }
    drawn.setDevicePixelRatio(ratio);
    return drawn;
}

// `pixmap` in one colour, keeping its shape.
QPixmap inColour(QPixmap pixmap, const QColor& color) {
    QPainter tint(&pixmap);
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(QRect(QPoint(0, 0), pixmap.size()), color);
    tint.end();
    return pixmap;
}

}  // namespace

QIcon icon(std::string_view symbol, const QColor& color) {
    const Entry* found = entry(symbol);
    if (!found) return {};
    if (found->ownColours) return icon(symbol);
    QIcon tinted;
    for (const int size : {8, 16, 32, 64}) {
        for (const auto& [mode, shade] : {std::pair{QIcon::Normal, color},
                                          std::pair{QIcon::Disabled, Style::withOpacity(color, disabledOpacity)}}) {
            QPixmap pixmap(size, size);
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            paint(painter, pixmap.rect(), symbol, shade);
            painter.end();
            tinted.addPixmap(pixmap, mode);
        }
    }
    return tinted;
}

void paint(QPainter& painter, const QRect& frame, std::string_view symbol, const QColor& color) {
    const Entry* found = entry(symbol);
    if (!found) return;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    QPixmap pixmap = drawing(*found, frame.size(), ratio);
    if (pixmap.isNull()) return;
    // The theme's drawing keeps its shape and takes the colour asked for.
    if (!found->ownColours) pixmap = inColour(pixmap, color);
    const QSizeF shown = pixmap.deviceIndependentSize();
    // Centred in the frame, on whole pixels so that its lines stay sharp.
    const QPointF corner(frame.left() + std::floor((frame.width() - shown.width()) / 2),
                         frame.top() + std::floor((frame.height() - shown.height()) / 2));
    painter.drawPixmap(QRectF(corner, shown), pixmap, QRectF(pixmap.rect()));
}

}  // namespace Symbols

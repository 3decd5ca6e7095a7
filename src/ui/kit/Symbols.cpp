#include "ui/kit/Symbols.h"

#include <QPainter>
#include <QPixmap>
#include <QStandardPaths>
#include <QString>
#include <algorithm>
#include <array>
#include <utility>

namespace Symbols {

namespace {

// The theme the application draws its symbols from.
constexpr const char* themeName = "breeze";

// Symbol name, Breeze icon name: every symbol the windows name, sorted by
// symbol name.
constexpr std::array<std::pair<std::string_view, std::string_view>, 46> table{{
    {"arrow.clockwise", "view-refresh"},
    {"arrow.down.to.line", "download"},
    {"arrow.right", "arrow-right"},
    {"arrow.triangle.branch", "vcs-branch"},
    {"arrow.up", "arrow-up"},
    {"arrow.up.arrow.down", "view-sort"},
    {"arrow.up.circle", "go-up"},
    {"arrow.up.to.line", "go-top"},
    {"arrow.uturn.backward", "edit-undo"},
    {"arrow.uturn.forward", "edit-redo"},
    {"arrowtriangle.down.fill", "arrow-down"},
    {"checklist", "view-task"},
    {"checkmark", "dialog-ok"},
    {"checkmark.circle", "dialog-ok-apply"},
    {"checkmark.square.fill", "checkbox"},
    {"chevron.down", "go-down"},
    {"chevron.left", "go-previous"},
    {"chevron.right", "go-next"},
    {"chevron.up", "go-up"},
    {"circle", "draw-circle"},
    {"circle.inset.filled", "media-record"},
    {"doc", "text-plain"},
    {"doc.on.doc", "edit-copy"},
    {"doc.text", "document-preview"},
    {"exclamationmark.circle", "emblem-important"},
    {"eye", "view-visible"},
    {"folder", "folder"},
    {"folder.badge.plus", "folder-new"},
    {"globe", "globe"},
    {"largecircle.fill.circle", "media-record"},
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
    for (const auto& entry : table) result.push_back(entry.first);
    return result;
}

std::string_view themeIconName(std::string_view symbol) {
    const auto found = std::find_if(table.begin(), table.end(),
                                    [&](const auto& entry) { return entry.first == symbol; });
    return found == table.end() ? std::string_view{} : found->second;
}

QIcon icon(std::string_view symbol) {
    const auto name = themeIconName(symbol);
    if (name.empty()) return {};
    useTheme();
    return QIcon::fromTheme(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

QIcon icon(std::string_view symbol, const QColor& color) {
    if (themeIconName(symbol).empty()) return {};
    QIcon tinted;
    for (const int size : {8, 16, 32, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(painter, pixmap.rect(), symbol, color);
        painter.end();
        tinted.addPixmap(pixmap);
    }
    return tinted;
}

void paint(QPainter& painter, const QRect& frame, std::string_view symbol, const QColor& color) {
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    QPixmap pixmap = icon(symbol).pixmap(frame.size(), ratio);
    if (pixmap.isNull()) return;
    // The theme's drawing keeps its shape and takes the colour asked for.
    QPainter tint(&pixmap);
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(pixmap.rect(), color);
    tint.end();
    painter.drawPixmap(frame, pixmap);
}

}  // namespace Symbols

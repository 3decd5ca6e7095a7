/*
 * Restricts a web page to one URL: navigation is accepted only for that URL in the main frame, new
 * windows are never opened, and file inputs go to a replaceable image chooser.
 */
#include "ui/support/contact/ContactPage.h"

#include <QFileDialog>
#include <QMimeDatabase>
#include <QWebEngineView>

ContactPage::ContactPage(QWebEngineProfile* profile, QUrl page, ImageChooser chooseImage, QObject* parent)
    : QWebEnginePage(profile, parent), page_(std::move(page)), chooseImage_(std::move(chooseImage)) {}

bool ContactPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) {
    // Only the exact page URL in the main frame passes; each refusal is announced through
    // navigationRefused.
    if (isMainFrame && url == page_) return true;
    emit navigationRefused(url);
    return false;
}

QWebEnginePage* ContactPage::createWindow(WebWindowType) {
    return nullptr;
}

QStringList ContactPage::chooseFiles(FileSelectionMode, const QStringList&, const QStringList&) {
    // No chooser, or a cancelled one, returns an empty list, which leaves the page's file input
    // without a file.
    const auto chosen = chooseImage_ ? chooseImage_(QWebEngineView::forPage(this)) : std::nullopt;
    if (!chosen) return {};
    return {*chosen};
}

std::optional<QString> ContactPage::chooseImageFile(QWidget* parent) {
    // Every image type the system knows, in one filter.
    QStringList patterns;
    // Only the glob patterns of image types, such as *.png, go into the filter, with duplicates
    // removed below.
    for (const QMimeType& type : QMimeDatabase().allMimeTypes())
        if (type.name().startsWith(QStringLiteral("image/"))) patterns += type.globPatterns();
    patterns.removeDuplicates();
    const QString file = QFileDialog::getOpenFileName(
        parent, QStringLiteral("Choose Image"), {},
        QStringLiteral("Images (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
    if (file.isEmpty()) return std::nullopt;
    return file;
}

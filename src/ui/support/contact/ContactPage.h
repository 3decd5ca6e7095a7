#pragma once

#include <QUrl>
#include <QWebEnginePage>
#include <functional>
#include <optional>

class QWidget;

// The contact form's web page: it shows the one bundled page and nothing else.
// Every other navigation (links, the page's own form submission, other files,
// frames) and every new window is refused; the file input opens a chooser for
// one image.
class ContactPage final : public QWebEnginePage {
    Q_OBJECT
public:
    // Returns the chosen file, or none when the user cancelled.
    using ImageChooser = std::function<std::optional<QString>(QWidget* parent)>;

    ContactPage(QWebEngineProfile* profile, QUrl page, ImageChooser chooseImage, QObject* parent);

    const QUrl& pageUrl() const { return page_; }

    // The standard chooser: a modal open panel for one image file.
    static std::optional<QString> chooseImageFile(QWidget* parent);

signals:
    void navigationRefused(const QUrl& url);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
    // The page's own request (several files, accepted types) is not consulted.
    QStringList chooseFiles(FileSelectionMode mode, const QStringList& oldFiles,
                            const QStringList& acceptedMimeTypes) override;

private:
    QUrl page_;
    ImageChooser chooseImage_;
};

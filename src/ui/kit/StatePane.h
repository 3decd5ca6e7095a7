#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <string>
#include <string_view>

// The one way a pane shows its reading, unavailable and loaded states in
// place: a progress indicator with a reading message, an `EmptyState`
// (symbol, title, description; also for failures), or the pane's content.
// The content widget is kept while it stays the same, so a refresh that keeps
// the content keeps its selection and scroll position.
//
//   auto* pane = new StatePane(this);
//   pane->showReading(QStringLiteral("Reading changes…"));
//   pane->showUnavailable("exclamationmark.triangle", QStringLiteral("Couldn’t read changes"), error);
//   pane->showMessage(error);  // a list whose reading failed: the text alone
//   pane->showContent(list);   // the pane owns it from now on
class StatePane final : public QWidget {
    Q_OBJECT
public:
    enum class State { reading, unavailable, content };

    explicit StatePane(QWidget* parent = nullptr);

    void showReading(const QString& message);
    // Showing the notice that is shown changes nothing.
    void showUnavailable(std::string_view symbol, const QString& title,
                         const QString& description = {});
    // The unavailable state as one plain line of text (wrapped when long) at
    // the top of the pane, for a list whose reading failed.
    void showMessage(const QString& text);
    // Shows `content`, which the pane owns from now on; showing the widget it
    // already shows changes nothing. A replaced content widget is deleted.
    void showContent(QWidget* content);

    State state() const { return state_; }
    // The content widget, while the content is shown.
    QWidget* content() const { return state_ == State::content ? content_.data() : nullptr; }
    // The message or title shown while reading or unavailable.
    const QString& text() const { return text_; }

private:
    void replace(QWidget* widget, State state, const QString& text);

    State state_ = State::reading;
    QString text_;
    // The symbol and description of the notice shown.
    std::string symbol_;
    QString description_;
    QPointer<QWidget> shown_;
    QPointer<QWidget> content_;
};

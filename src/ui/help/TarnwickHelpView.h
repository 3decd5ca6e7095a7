#pragma once

#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

#include "ui/help/HelpGuide.h"

class EmptyState;
class HelpTopicListModel;
class QLineEdit;
class QListView;
class QScrollArea;
class QSplitter;

// The help window's content: on the left the guide's topics with a search
// field, on the right the page of the shown topic with each section's
// example. Ctrl+W and Escape close its window. It reads no repository and
// keeps nothing after it closes.
class TarnwickHelpView final : public QWidget {
    Q_OBJECT
public:
    explicit TarnwickHelpView(QWidget* parent = nullptr);

    const QString& query() const { return query_; }
    // Also what typing in the search field does.
    void setQuery(const QString& query);

    // The identity of the selected topic; none after a search that matched nothing.
    const std::optional<QString>& selection() const { return selection_; }
    // What choosing a row does.
    void setSelection(const std::optional<QString>& id);

    // The topics that match the query, in guide order.
    std::vector<const HelpTopic*> matches() const;
    // The selected topic when it matches, else the first match; none without matches.
    const HelpTopic* shownTopic() const;

    QLineEdit* searchField() const { return searchField_; }
    QListView* topicList() const { return list_; }
    HelpTopicListModel* topicModel() const { return model_; }
    QSplitter* splitter() const { return splitter_; }
    // The shown topic's page; none while nothing matches.
    QScrollArea* page() const { return page_; }
    // The placeholder shown while nothing matches.
    EmptyState* noResults() const { return noResults_; }

private:
    // Shows `found`, the topics that match the query now.
    void refresh(const std::vector<const HelpTopic*>& found);
    void refresh() { refresh(matches()); }
    // Of `found`, the selected topic, else the first; none when empty.
    const HelpTopic* shownIn(const std::vector<const HelpTopic*>& found) const;
    QScrollArea* makePage(const HelpTopic& topic);

    QString query_;
    std::optional<QString> selection_;
    QLineEdit* searchField_;
    QListView* list_;
    HelpTopicListModel* model_;
    QSplitter* splitter_;
    QWidget* right_;
    QScrollArea* page_ = nullptr;
    QString pageTopic_;
    EmptyState* noResults_ = nullptr;
    bool syncingList_ = false;
};

#pragma once

#include <QSize>
#include <QString>
#include <QWidget>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/Result.h"

class QAbstractButton;
class QAbstractItemModel;
class QLabel;
class QListView;
class RowActions;
class StatePane;

// What the Stashes and Tags pages share: the list's three states in place
// (the reading indicator, the failure's text, the rows with a secondary
// line in place of an empty list), a list view whose rows a ListRowDelegate
// paints with hover, tooltips and a bar of hover buttons, and those buttons:
// symbols with an accessibility label and a tooltip of the same text.
class BrowserListPage : public QWidget {
    Q_OBJECT
public:
    QListView* view() const { return view_; }
    RowActions& rowActions() const { return *rowActions_; }
    StatePane& pane() const { return *pane_; }
    // The line in place of an empty list.
    QLabel* emptyLine() const { return emptyLine_; }

protected:
    BrowserListPage(const char* name, QAbstractItemModel* model, const QString& emptyText,
                    QWidget* parent);

    // Shows a reading of the list: absent while it is read, a failure's text,
    // or the rows, which `model` takes in place.
    template <typename Model, typename Row>
    void showList(Model& model, const std::optional<Result<std::vector<Row>>>& reading,
                  const QString& readingText) {
        if (!reading) return showReading(readingText);
        if (!reading->hasValue()) return showFailure(reading->error());
        model.setRows(reading->value());
        showRows();
    }

    // A hover button: `symbol` in a frame of `frame`, with an accessibility
    // label and a tooltip.
    QAbstractButton* addRowButton(const QString& label, const QString& tooltip,
                                  std::string_view symbol, QSize frame, const char* name);

private:
    void showReading(const QString& text);
    void showFailure(const std::string& message);
    void showRows();

    StatePane* pane_;
    QWidget* content_;
    QLabel* emptyLine_;
    QListView* view_;
    RowActions* rowActions_;
};

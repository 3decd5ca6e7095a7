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

// What the models of the Stashes and Tags pages answer besides Qt::DisplayRole
// (the row's text), for the rows' TextRowDelegate.
namespace BrowserListRoles {
enum Role {
    CaptionRole = Qt::UserRole + 1,  // QString; none without a caption line
    SymbolRole,                      // QString symbol name; none without one
    SelectedRole,                    // bool
    TooltipFallbackRole,             // QString; the tooltip while the text fits
    TooltipDetailRole,               // QString; under the cut text's full text
    CaptionKeptEndRole,              // QString; the caption's end that is never cut
};
}  // namespace BrowserListRoles

// What the Stashes and Tags pages share: the list's three states in place
// (the reading indicator, the failure's text, the rows with a secondary
// line in place of an empty list), a list view whose rows a TextRowDelegate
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

    // Rows stand this far inside the list's edges, and the hover buttons as
    // far inside the rows' trailing end.
    static constexpr int pagePadding = 8;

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

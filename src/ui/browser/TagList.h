#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "git/model/Tag.h"
#include "git/operations/ToolbarState.h"
#include "ui/browser/BrowserListPage.h"
#include "ui/browser/SelectableRows.h"

class QAbstractButton;
class Workspace;

// The tags in reference-name order, each row identified by its name; the
// selection is a tag name. A tag that leads to no commit is listed disabled.
class TagListModel final : public SelectableRows<Git::Tag> {
    Q_OBJECT
public:
    explicit TagListModel(QObject* parent = nullptr);

    const Git::Tag& tag(const QModelIndex& index) const { return at(index); }

    // Display: the name; the rows' symbol, selection and tooltips (BrowserListRoles):
    // an annotated tag tells its name and annotation, a tag without one its
    // name only while the name is cut.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
};

// The Tags page: a row per tag. A click reveals the tagged commit; the
// hover buttons publish the tag to a remote that lacks it (choosing the
// remote in a popup when there are several) and delete the local tag after
// a confirmation. Both go to Workspace::runToolbar and are disabled while
// that would refuse. While the page is the one shown, it has the Workspace
// read which tags each remote holds, again whenever the remote list is read.
class TagList final : public BrowserListPage {
    Q_OBJECT
public:
    TagList(Workspace& model, std::function<void(const std::string& commitID)> selectTip,
            QWidget* parent = nullptr);
    ~TagList() override;

    TagListModel& model() const { return *model_; }

    // The remotes to offer `tag` to, in the toolbar state's order: all but
    // those that hold exactly the tag's object under its name.
    static std::vector<std::string> remotesFor(
        const Git::Tag& tag, const std::optional<Git::ToolbarState>& state,
        const std::map<std::string, std::map<std::string, std::string>>& published);

    // Whether this is the page shown; the published tags are read only then.
    void setCurrent(bool current);

    // Shows a reading of the tag list; the Workspace's, as it changes.
    void setReading(const std::optional<Result<std::vector<Git::Tag>>>& reading);
    // A click on a row.
    void choose(const QModelIndex& index);
    // The push button of the row with `tag`: publishes at once to a single
    // remote, else opens the choice of remotes.
    void push(const Git::Tag& tag);
    // Asks whether to delete the local `tag`, and deletes it on "Delete".
    void confirmDelete(const Git::Tag& tag);
    QMessageBox* deleteAlert() const { return deleteAlert_; }
    // The popup that offers the remotes, while it is open.
    QWidget* remoteChoice() const { return remoteChoice_; }

private:
    void readPublishedTags();
    void chooseRemote(const Git::Tag& tag, const std::vector<std::string>& remotes);

    Workspace& workspace_;
    std::function<void(const std::string&)> selectTip_;
    TagListModel* model_;
    QAbstractButton* pushButton_;
    QAbstractButton* deleteButton_;
    bool current_ = false;
    // The remotes whose tags are being read; none while nothing is. A new
    // key cancels the reading in progress by deleting its context.
    std::optional<std::vector<std::string>> readingKey_;
    std::unique_ptr<QObject> reading_;
    QPointer<QMessageBox> deleteAlert_;
    QPointer<QWidget> remoteChoice_;
};

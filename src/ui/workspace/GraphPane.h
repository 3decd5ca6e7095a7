#pragma once

#include <QWidget>
#include <optional>
#include <string>

class Workspace;

// The history column's graph area for one repository: "Reading commit
// history…" while the history is read, the failure or "No commits yet" in its
// place, else the commit graph.
class GraphPane final : public QWidget {
    Q_OBJECT
public:
    explicit GraphPane(Workspace& model, QWidget* parent = nullptr);

private:
    enum class State { reading, failed, empty, loaded };

    void showState();

    Workspace& model_;
    std::optional<State> state_;
    std::string failure_;
    QWidget* content_ = nullptr;
};

#pragma once

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "app/Background.h"
#include "app/FakeFolderChooser.h"
#include "app/FakeWorkspaceBackend.h"
#include "app/Preferences.h"
#include "app/Workspace.h"
#include "ui/kit/TruncatingLabel.h"
#include "ui/workspace/WorkspaceView.h"

// The main window's content over a Workspace that reads real repositories
// with git, with the folder panel played by the test. A test may hold back the
// git calls of one function to see the window while that work runs.
class WorkspaceViewTest : public testing::Test {
protected:
    void SetUp() override { backend->useGit(); }

    void TearDown() override {
        backend->releaseAll();
        view.reset();
        workspace.reset();
        EXPECT_TRUE(settle());
    }

    WorkspaceView& make(const std::vector<Repository>& list, bool refresh = true) {
        std::vector<std::string> paths;
        for (const auto& repository : list) paths.push_back(repository.path);
        preferences->setStringList("repositories", paths);
        workspace = std::make_unique<Workspace>(preferences, backend, chooser);
        view = std::make_unique<WorkspaceView>(*workspace, preferences);
        view->resize(1600, 680);
        view->show();
        if (refresh) workspace->refresh();
        return *view;
    }

    // The window over `list` with `active` selected, once its first reading
    // has ended (unless `wait` is false).
    WorkspaceView& open(const std::vector<Repository>& list, const Repository& active,
                        bool wait = true) {
        preferences->setString("activeRepository", active.path);
        make(list);
        view->resize(1400, 800);
        if (wait) {
            EXPECT_TRUE(settle());
        }
        return *view;
    }

    // Waits until only `remaining` background jobs are left.
    static bool settle(int remaining = 0) {
        return QTest::qWaitFor([=] { return Background::jobsInFlight() == remaining; }, 20000);
    }

    // The shown widget of that name; panes replaced a moment ago may linger hidden.
    QWidget* visible(const char* name) const {
        for (auto* widget : view->findChildren<QWidget*>(QString::fromUtf8(name)))
            if (widget->isVisibleTo(view.get())) return widget;
        return nullptr;
    }

    template <typename T>
    T* visible(const char* name) const {
        for (auto* widget : view->findChildren<T*>(QString::fromUtf8(name)))
            if (widget->isVisibleTo(view.get())) return widget;
        return nullptr;
    }

    template <typename T>
    T* visible() const {
        for (auto* widget : view->findChildren<T*>())
            if (widget->isVisibleTo(view.get())) return widget;
        return nullptr;
    }

    // The texts of the visible labels (plain and truncating) inside the shown
    // widget named `area`, in creation order; not those of its alerts and sheets.
    QStringList labels(const char* area) const {
        QStringList texts;
        QWidget* inside = visible(area);
        if (!inside) return texts;
        for (auto* widget : inside->findChildren<QWidget*>()) {
            // Alerts and sheets are windows of their own.
            if (!widget->isVisibleTo(view.get()) || widget->window() != view->window()) continue;
            QString text;
            if (auto* label = qobject_cast<QLabel*>(widget)) text = label->text();
            else if (auto* label = qobject_cast<TruncatingLabel*>(widget)) text = label->text();
            if (!text.isEmpty()) texts << text;
        }
        return texts;
    }

    std::shared_ptr<MemoryPreferences> preferences = std::make_shared<MemoryPreferences>();
    std::shared_ptr<FakeWorkspaceBackend> backend = std::make_shared<FakeWorkspaceBackend>();
    std::shared_ptr<FakeFolderChooser> chooser = std::make_shared<FakeFolderChooser>();
    std::unique_ptr<Workspace> workspace;
    std::unique_ptr<WorkspaceView> view;
};

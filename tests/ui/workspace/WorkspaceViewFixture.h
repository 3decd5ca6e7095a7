#pragma once

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "app/Background.h"
#include "app/FakeFolderChooser.h"
#include "app/Preferences.h"
#include "app/Workspace.h"
#include "app/WorkspaceBackend.h"
#include "ui/kit/TruncatingLabel.h"
#include "ui/workspace/WorkspaceView.h"

// The main window's content over a Workspace that reads real repositories
// with git, with the folder panel played by the test.
class WorkspaceViewTest : public testing::Test {
protected:
    void TearDown() override {
        view.reset();
        workspace.reset();
        EXPECT_TRUE(settle());
    }

    WorkspaceView& make(const std::vector<Repository>& list, bool refresh = true) {
        std::vector<std::string> paths;
        for (const auto& repository : list) paths.push_back(repository.path);
        preferences->setStringList("repositories", paths);
        workspace = std::make_unique<Workspace>(preferences, std::make_shared<GitWorkspaceBackend>(),
                                                chooser);
        view = std::make_unique<WorkspaceView>(*workspace, preferences);
        view->resize(1600, 680);
        view->show();
        if (refresh) workspace->refresh();
        return *view;
    }

    static bool settle() {
        return QTest::qWaitFor([] { return Background::jobsInFlight() == 0; }, 20000);
    }

    // The shown widget of that name; panes replaced a moment ago may linger hidden.
    QWidget* visible(const char* name) const {
        for (auto* widget : view->findChildren<QWidget*>(QString::fromUtf8(name)))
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
    // widget named `area`, in creation order.
    QStringList labels(const char* area) const {
        QStringList texts;
        QWidget* inside = visible(area);
        if (!inside) return texts;
        for (auto* widget : inside->findChildren<QWidget*>()) {
            if (!widget->isVisibleTo(view.get())) continue;
            QString text;
            if (auto* label = qobject_cast<QLabel*>(widget)) text = label->text();
            else if (auto* label = qobject_cast<TruncatingLabel*>(widget)) text = label->text();
            if (!text.isEmpty()) texts << text;
        }
        return texts;
    }

    std::shared_ptr<MemoryPreferences> preferences = std::make_shared<MemoryPreferences>();
    std::shared_ptr<FakeFolderChooser> chooser = std::make_shared<FakeFolderChooser>();
    std::unique_ptr<Workspace> workspace;
    std::unique_ptr<WorkspaceView> view;
};

#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "app/FakeFolderChooser.h"
#include "app/Preferences.h"
#include "app/Workspace.h"
#include "app/WorkspaceBackend.h"
#include "support/qt/Pointer.h"
#include "ui/comparison/ResolverTesting.h"
#include "ui/workspace/WorkspaceView.h"

// The main window over a Workspace that runs git on one repository, shown
// once its first reading has ended.
struct GitWindow {
    explicit GitWindow(const Repository& repository) {
        preferences->setStringList("repositories", {repository.path});
        workspace = std::make_unique<Workspace>(preferences, std::make_shared<GitWorkspaceBackend>(),
                                                std::make_shared<FakeFolderChooser>());
        parkPointer();
        view = std::make_unique<WorkspaceView>(*workspace, preferences);
        view->resize(1440, 860);
        view->show();
        workspace->refresh();
        EXPECT_TRUE(ResolverTesting::settle());
    }

    ~GitWindow() {
        view.reset();
        workspace.reset();
        EXPECT_TRUE(ResolverTesting::settle());
    }

    // The visible sheet of that type, or null.
    template <typename T>
    T* shown() const {
        for (auto* sheet : view->findChildren<T*>())
            if (sheet->isVisible()) return sheet;
        return nullptr;
    }

    std::shared_ptr<MemoryPreferences> preferences = std::make_shared<MemoryPreferences>();
    std::unique_ptr<Workspace> workspace;
    std::unique_ptr<WorkspaceView> view;
};

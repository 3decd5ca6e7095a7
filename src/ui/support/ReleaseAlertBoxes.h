#pragma once

#include <functional>

#include "app/ReleaseStatus.h"

class QWidget;

// The update check's alerts as application-modal message boxes; addresses go
// to the system's handler through QDesktopServices.
class ReleaseAlertBoxes final : public ReleaseAlerts {
public:
    // `window` names the window the boxes belong to (the main window, or none
    // while it is closed); an open sheet takes its place.
    explicit ReleaseAlertBoxes(std::function<QWidget*()> window);

    void present(const Alert& alert, std::function<void(std::size_t button)> answered) override;
    bool openAddress(const std::string& address) override;

private:
    std::function<QWidget*()> window_;
};

#pragma once

#include <QObject>
#include <memory>

class QMainWindow;

// Owns the application's windows for the life of the process.
class TarnwickApp : public QObject {
    Q_OBJECT
public:
    explicit TarnwickApp(QObject* parent = nullptr);
    ~TarnwickApp() override;

    void showMainWindow();
    QMainWindow* mainWindow() const { return mainWindow_.get(); }

private:
    std::unique_ptr<QMainWindow> mainWindow_;
};

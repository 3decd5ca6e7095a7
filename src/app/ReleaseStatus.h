#pragma once

#include <QObject>

// The update-check state: one object for the life of the process, touched on
// the main thread only.
class ReleaseStatus : public QObject {
    Q_OBJECT
public:
    explicit ReleaseStatus(QObject* parent = nullptr);
    ~ReleaseStatus() override;

    // Requests a check of the release feed and returns at once; `manual` marks
    // a check the user asked for. Callers may request automatic checks as often
    // as every minute: the check throttles itself. Virtual so that the
    // application shell's tests can watch the requests.
    virtual void check(bool manual);
};

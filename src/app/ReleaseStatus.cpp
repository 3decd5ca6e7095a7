#include "app/ReleaseStatus.h"

ReleaseStatus::ReleaseStatus(QObject* parent) : QObject(parent) {}

ReleaseStatus::~ReleaseStatus() = default;

// The feed is not read yet: requests are accepted and change nothing until the
// update check itself is built.
void ReleaseStatus::check(bool /*manual*/) {}

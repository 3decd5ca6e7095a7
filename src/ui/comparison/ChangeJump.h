#pragma once

#include <QUuid>
#include <cstddef>

// One request to scroll the comparison to a change. Every request carries a
// new id, so asking again for the change already shown still scrolls once.
struct ChangeJump {
    std::size_t index = 0;  // into the comparison's change starts
    QUuid id;

    explicit ChangeJump(std::size_t index) : index(index), id(QUuid::createUuid()) {}

    bool operator==(const ChangeJump&) const = default;
};

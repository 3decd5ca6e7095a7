#include "app/StashConflictRecords.h"

#include <QByteArray>
#include <QVariant>
#include <string_view>

QString StashConflictRecords::key(const Repository& repository) {
    return QStringLiteral("stashConflict:") + QString::fromStdString(repository.path);
}

void StashConflictRecords::save(const Git::StashConflict& conflict,
                                const Repository& repository) {
    preferences_->setValue(key(repository),
                           QByteArray::fromStdString(Git::encodeStashConflict(conflict)));
}

std::optional<Git::StashConflict> StashConflictRecords::saved(
    const Repository& repository, const std::optional<Git::ToolbarState>& shown) const {
    const QVariant stored = preferences_->value(key(repository));
    if (!stored.isValid() || !shown) return std::nullopt;
    const QByteArray json = stored.toByteArray();
    auto record = Git::decodeStashConflict(std::string_view(json.constData(), json.size()));
    if (!record || record->tip != shown->tip || record->branch != shown->branch)
        return std::nullopt;
    return record;
}

void StashConflictRecords::forget(const Repository& repository) {
    preferences_->remove(key(repository));
}

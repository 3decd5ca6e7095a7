#include "ui/browser/BranchDragItem.h"

#include <QMimeData>
#include <nlohmann/json.hpp>

#include "platform/Text.h"

namespace {

QString mimeTypeName() {
    return QString::fromLatin1(BranchDragItem::mimeType.data(),
                               static_cast<qsizetype>(BranchDragItem::mimeType.size()));
}

}  // namespace

std::optional<std::string> BranchDragItem::encoded() const {
    if (!Text::isValidUtf8(repository) || !Text::isValidUtf8(ref)) return std::nullopt;
    nlohmann::ordered_json object;
    object["repository"] = repository;
    object["ref"] = ref;
    return object.dump();
}

std::optional<BranchDragItem> BranchDragItem::decoded(std::string_view json) {
    // The parser refuses ill-formed UTF-8 inside strings as well.
    const auto object = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
    if (!object.is_object()) return std::nullopt;
    const auto repository = object.find("repository");
    const auto ref = object.find("ref");
    if (repository == object.end() || ref == object.end() || !repository->is_string() ||
        !ref->is_string())
        return std::nullopt;
    return BranchDragItem{repository->get<std::string>(), ref->get<std::string>()};
}

QMimeData* BranchDragItem::mimeData() const {
    const auto json = encoded();
    if (!json) return nullptr;
    auto* data = new QMimeData;
    data->setData(mimeTypeName(), QByteArray::fromStdString(*json));
    return data;
}

std::vector<BranchDragItem> BranchDragItem::items(const QMimeData& data) {
    if (!data.hasFormat(mimeTypeName())) return {};
    const QByteArray bytes = data.data(mimeTypeName());
    auto item =
        decoded(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!item) return {};
    return {std::move(*item)};
}

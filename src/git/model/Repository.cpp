#include "git/model/Repository.h"

std::string Repository::name() const {
    // Trailing slashes do not start an empty component; "/" names itself.
    std::string_view view = path;
    while (view.size() > 1 && view.back() == '/') view.remove_suffix(1);
    if (view == "/") return "/";
    const auto slash = view.rfind('/');
    return std::string(slash == std::string_view::npos ? view : view.substr(slash + 1));
}

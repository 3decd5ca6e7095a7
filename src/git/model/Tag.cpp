/*
 * Tooltip text is the tag name, with any annotation on the next line.
 */
#include "git/model/Tag.h"

namespace Git {

std::string Tag::tooltipEntry() const {
    return annotation.empty() ? name : name + "\n" + annotation;
}

}  // namespace Git

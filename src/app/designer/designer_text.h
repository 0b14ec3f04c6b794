#pragma once

#include <QString>
#include <string_view>

namespace kestrova::app {

// The core's UTF-8 texts (captions, messages) as the designer's windows show them.
inline QString q(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace kestrova::app

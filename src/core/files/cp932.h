#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestrova {

// Windows code page 932 <-> UTF-8. No value when a byte sequence cannot be decoded
// or a character has no code in the page; nothing is ever replaced silently.
std::optional<std::string> decodeCp932(std::string_view bytes);
std::optional<std::string> encodeCp932(std::string_view utf8);

}  // namespace kestrova

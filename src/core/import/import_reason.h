#pragma once

#include <string>

#include "core/import/leg_import.h"

namespace kestrova {

// The reason a line could not be read, in the words of the window's preview
// ("3行目 2列目: 「abc」は数値ではありません"). UTF-8.
std::string japaneseReason(const ImportProblem& problem);

}  // namespace kestrova

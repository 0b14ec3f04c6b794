#pragma once

#include <QPageSize>
#include <QString>

namespace kestrova::app {

// Windows paper-size codes (DMPAPER) of the sizes the printer groups name.
inline constexpr int kPaperUnknown = 0;
inline constexpr int kPaperJapanesePostcard = 43;
inline constexpr int kPaperUserDefined = 256;

// The Windows paper-size code of a page size, as a Windows driver reports it: 256 for
// a size of the user's own, 0 when Windows has no code for it.
int windowsPaperCode(QPageSize::PageSizeId id);
int windowsPaperCode(const QPageSize& size);

// The name the paper labels show for a Windows paper-size code; "不明" for a code
// the program has no name for.
QString paperName(int code);

}  // namespace kestrova::app

#include "app/widgets/paper_names.h"

#include <array>
#include <utility>

namespace kestrova::app {

namespace {

// Qt ids to the codes the paper table names. Matched by size, not by Qt's own
// windowsId(), which gives the architectural sizes the codes of the ANSI C, D and E
// sheets. Code 14 (8 1/2 x 13 in folio) and 17 (11 x 17 in, the tabloid's twin) have
// no Qt id of their own.
constexpr std::array<std::pair<QPageSize::PageSizeId, int>, 41> kCodes = {{
    {QPageSize::Letter, 1},
    {QPageSize::LetterSmall, 2},
    {QPageSize::Tabloid, 3},
    {QPageSize::Ledger, 4},
    {QPageSize::Legal, 5},
    {QPageSize::Statement, 6},
    {QPageSize::ExecutiveStandard, 7},
    {QPageSize::A3, 8},
    {QPageSize::A4, 9},
    {QPageSize::A4Small, 10},
    {QPageSize::A5, 11},
    {QPageSize::JisB4, 12},
    {QPageSize::JisB5, 13},
    {QPageSize::Quarto, 15},
    {QPageSize::Imperial10x14, 16},
    {QPageSize::Note, 18},
    {QPageSize::Envelope9, 19},
    {QPageSize::Envelope10, 20},
    {QPageSize::Envelope11, 21},
    {QPageSize::Envelope12, 22},
    {QPageSize::Envelope14, 23},
    {QPageSize::AnsiC, 24},
    {QPageSize::AnsiD, 25},
    {QPageSize::AnsiE, 26},
    {QPageSize::EnvelopeDL, 27},
    {QPageSize::EnvelopeC5, 28},
    {QPageSize::EnvelopeC3, 29},
    {QPageSize::EnvelopeC4, 30},
    {QPageSize::EnvelopeC6, 31},
    {QPageSize::EnvelopeC65, 32},
    {QPageSize::EnvelopeB4, 33},
    {QPageSize::EnvelopeB5, 34},
    {QPageSize::EnvelopeB6, 35},
    {QPageSize::EnvelopeItalian, 36},
    {QPageSize::EnvelopeMonarch, 37},
    {QPageSize::EnvelopePersonal, 38},
    {QPageSize::FanFoldUS, 39},
    {QPageSize::FanFoldGerman, 40},
    {QPageSize::FanFoldGermanLegal, 41},
    {QPageSize::Postcard, kPaperJapanesePostcard},
    {QPageSize::Custom, kPaperUserDefined},
}};

// Names as the printer groups have always shown them, half- and full-width kana and
// double blanks included.
constexpr std::pair<int, const char*> kNames[] = {
    {1, "Letter (8.5 x 11 ｲﾝﾁ)"},
    {2, "Letter Small (8.5 x 11 ｲﾝﾁ)"},
    {3, "ﾀﾌﾞﾛｲﾄﾞ (11 x 17 ｲﾝﾁ)"},
    {4, "ﾚｼﾞｬｰ (17 x 11 ｲﾝﾁ)"},
    {5, "Legal (8.5 x 14 インチ)"},
    {6, "ｽﾃｰﾄﾒﾝﾄ (5.5 x 8.5 ｲﾝﾁ)"},
    {7, "ｴｸﾞｾﾞｸﾃｨﾌﾞ (7.5 x 10.5 ｲﾝﾁ)"},
    {8, "A3 (297 x 420 mm)"},
    {9, "A4 (210 x 297 mm)"},
    {10, "A4 Small (210 x 297 mm)"},
    {11, "A5 (148 x 210 mm)"},
    {12, "B4 (250 x 354 mm)"},
    {13, "B5 (182 x 257 mm)"},
    {14, "フォリオ  8 1/2 x 13 インチ"},
    {15, "クォート  215 x 275 mm"},
    {16, "10 x 14 インチ"},
    {17, "11 x 17 インチ"},
    {18, "ノート  8 1/2 x 11 インチ"},
    {19, "封筒 #9  3 7/8 x 8 7/8 インチ"},
    {20, "封筒 #10  4 1/8 x 9 1/2 インチ"},
    {21, "封筒 #11  4 1/2 x 10 3/8 インチ"},
    {22, "封筒 #12  4 1/2 x 11 インチ"},
    {23, "封筒 #14、5 x 11 1/2 インチ"},
    {24, "C サイズ シート"},
    {25, "D サイズ シート"},
    {26, "E サイズ シート"},
    {27, "封筒 DL  110 x 220 mm"},
    {28, "封筒 C5  162 x 229 mm"},
    {29, "封筒 C3  324 x 458 mm"},
    {30, "封筒 C4  229 x 324 mm"},
    {31, "封筒 C6  114 x 162 mm"},
    {32, "封筒 C65  114 x 229 mm"},
    {33, "封筒 B4  250 x 353 mm"},
    {34, "封筒 B5  176 x 250 mm"},
    {35, "封筒 B6  176 x 125 mm"},
    {36, "封筒  110 x 230 mm"},
    {37, "封筒  Monarch、3 7/8 x 7 1/2 インチ"},
    {38, "封筒  3 5/8 x 6 1/2 インチ"},
    {39, "U.S. スタンダード ファンフォールド、14 7/8 x 11 インチ"},
    {40, "ドイツ スタンダード ファンフォールド、8 1/2 x 12 インチ"},
    {41, "ドイツ リーガル ファンフォールド、8 1/2 x 13 インチ"},
    {kPaperJapanesePostcard, "はがき (100 x 148 mm)"},
    {kPaperUserDefined, "ﾕｰｻﾞｰ定義ｻｲｽﾞ"},
};

const char* nameOf(int code) {
    for (const auto& [known, name] : kNames)
        if (known == code) return name;
    return nullptr;
}

}  // namespace

int windowsPaperCode(QPageSize::PageSizeId id) {
    for (const auto& [qtId, code] : kCodes)
        if (qtId == id) return code;
    // Sizes the table does not name keep their Windows code where Qt knows one (A2 is
    // 66, ISO B4 is 42); only the sizes matched above may carry a code that has a name.
    const int code = QPageSize::windowsId(id);
    return nameOf(code) ? kPaperUnknown : code;
}

int windowsPaperCode(const QPageSize& size) {
    if (!size.isValid()) return kPaperUnknown;
    return windowsPaperCode(size.id());
}

QString paperName(int code) {
    const char* name = nameOf(code);
    return name ? QString::fromUtf8(name) : QStringLiteral("不明");
}

}  // namespace kestrova::app

/*
 * Turns an import problem into its one-line Japanese reason. The line and column lead the reason
 * when they are known. valueName names what the field should hold, with its allowed range or unit.
 */
#include "core/import/import_reason.h"

namespace kestrova {

namespace {

const char* valueName(LegValue value) {
    switch (value) {
        case LegValue::Azimuth:
            return "方位角(0～360)";
        case LegValue::VerticalAngle:
            return "高低角(-90以上90未満)";
        case LegValue::SlopeDistance:
            return "斜距離(0以上)";
        case LegValue::HorizontalDistance:
            return "水平距離(0以上)";
        case LegValue::DistanceUnit:
            return "メートル(M)";
        case LegValue::AngleUnit:
            return "度(D)";
        case LegValue::None:
            break;
    }
    // LegValue::None, and any value outside these cases, gets the generic word for a value.
    return "値";
}

}  // namespace

std::string japaneseReason(const ImportProblem& p) {
    std::string where;
    // The position prefix appears only when the line is known (above 0). The column is added only
    // inside that prefix, so a column without a line is never shown.
    if (p.line > 0) {
        where = std::to_string(p.line) + "行目";
        if (p.column > 0) where += " " + std::to_string(p.column) + "列目";
        where += ": ";
    }
    switch (p.code) {
        case ImportErrorCode::NotText:
            return where + "UTF-8 でも Shift_JIS でもない文字があります";
        case ImportErrorCode::NotANumber:
            return where + "「" + p.text + "」は数値ではありません";
        case ImportErrorCode::OutOfRange:
            return where + "「" + p.text + "」は" + valueName(p.value) + "の範囲外です";
        case ImportErrorCode::TooManyValues:
            return where + "数値が3つ(方位角、高低角、斜距離)より多くあります";
        case ImportErrorCode::MissingValue:
            return where + valueName(p.value) + "がありません";
        case ImportErrorCode::NoChecksum:
            return where + "末尾にチェックサム(*hh)がありません";
        case ImportErrorCode::BadChecksum:
            return where + "チェックサム *" + p.text + " が一致しません(*" + p.expected + ")";
        case ImportErrorCode::NotRangefinder:
            return where + "距離計のデータではありません:「" + p.text + "」";
        case ImportErrorCode::BadUnit:
            return where + "単位「" + p.text + "」は" + valueName(p.value) + "ではありません";
        case ImportErrorCode::NoColumns:
            return where + "方位角と距離の列がわかりません";
        case ImportErrorCode::TooManyLegs:
            // Too many legs carries no position. p.text holds the leg count, and the limit shown
            // is kPointLimit.
            return p.text + "測点あります。1つのシートには" + std::to_string(kPointLimit) +
                   "測点までしか入りません";
    }
    // A code outside the switch still gets a reason, led by its position.
    return where + "読めません";
}

}  // namespace kestrova

#pragma once

namespace kestrova {

// Where a sheet keeps its forest data. Templates print 29-40 as "SYS(29)" .. "SYS(40)".
inline constexpr int kForestSlotFirst = 29;
inline constexpr int kSurveyorSlot = 29;           // 測量者
inline constexpr int kSurveyDateSlot = 30;         // 測量年月日
inline constexpr int kProjectNameSlot = 31;        // 事業名
inline constexpr int kProjectCategorySlot = 32;    // 事業区分
inline constexpr int kApplicationNumberSlot = 33;  // 申請番号
inline constexpr int kOwnerAddressSlot = 34;       // 住所
inline constexpr int kOwnerNameSlot = 35;          // 氏名
inline constexpr int kSiteSlot = 36;               // 施行地
inline constexpr int kTreeSpeciesSlot = 37;        // 樹種
inline constexpr int kStandAgeSlot = 38;           // 林齢
inline constexpr int kTypedAreaSlot = 39;          // 面積 as typed; templates print the sum
inline constexpr int kRemarksSlot = 40;            // 備考
inline constexpr int kExcludedLandSlot = 41;       // 除地: 1 counts the area negatively
inline constexpr int kForestSlotLast = 41;

}  // namespace kestrova

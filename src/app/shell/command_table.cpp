/*
 * Holds the main window's fixed command data: one row per Command, plus the menu and toolbar
 * layouts, which name commands by enum value. Each function builds its vector in a function-local
 * static on the first call and returns a reference to it, so the reference stays valid for the
 * life of the program. commandInfo finds a row by the enum's position, so the table's rows must
 * stay in the enum's order. Menus mark a separator with an entry that has no command, and the
 * toolbar marks a gap with an empty optional.
 */
#include "app/shell/command_table.h"

namespace kestrova::app {

namespace {

// Separators between menu groups; the hidden one stands where an item is not offered.
const MenuEntry kGap{};
// No command and hidden set to true; kGap gets hidden = false from the member's default.
const MenuEntry kHiddenGap{std::nullopt, true};

}  // namespace

// The 37 rows follow the enum one for one, from New to ImportLegs, which matches kCommandCount. A
// row added or moved out of that order makes commandInfo hand back another command's data. The
// columns are command, key, tool tip, menu name, caption, shortcut and glyph. Eight rows have an
// empty key, SaveAllSheetInfo among them, and those commands get no toolbar button.
const std::vector<CommandInfo>& commandTable() {
    using C = Command;
    // Built once, on the first call. The narrow literals become QStrings read as UTF-8, so the
    // Japanese text and the half-width kana keep their characters.
    static const std::vector<CommandInfo> table = {
        {C::New, "new", "新規作成", "IDM_NEW", "新規作成(&N)", "Ctrl+N", "新"},
        {C::Open, "open", "開く", "IDM_OPEN", "開く(&O)", "Ctrl+O", "開"},
        {C::Save, "resave", "上書保存", "IDM_RESAVE", "上書保存(&S)", "Ctrl+S", "上"},
        {C::SaveAll, "allsave", "全てを上書保存", "IDM_ALLRESAVE", "全てを上書保存(&W)", "", "全"},
        {C::SaveAs, "save", "名前を付けて保存", "IDM_SAVE", "名前を付けて保存(&A)", "", "名"},
        {C::SaveAllSheetInfo, "", "", "IDM_ALLSHEET", "全ｼｰﾄ情報を保存(&J)", "", ""},
        {C::ExportWorkbook, "excel", "Excelへ出力", "IDM_EXCEL", "Excelへ出力(&E)", "", "表"},
        {C::PrinterSetup, "printer", "ﾌﾟﾘﾝﾀの設定", "IDM_printer", "ﾌﾟﾘﾝﾀの設定(&U)", "", "設"},
        {C::Print, "print", "印刷", "IDM_print", "印刷(&P)", "Ctrl+P", "印"},
        {C::Exit, "end", "終了", "IDM_END", "終了(&X)", "", "終"},
        {C::ToggleRadial, "housya", "放射・解除", "IDM_HOUSYA", "放射・解除(&R)", "Ctrl+R", "放"},
        {C::ConvertToTraverse, "zensin", "前進法に変換", "IDM_zenshin", "前進法に変換(&Z)", "",
         "前"},
        {C::BackSight, "gyakusi", "逆視", "IDM_GYAKUSI", "逆視(&B)", "", "逆"},
        {C::IncreaseDecrease, "zougen", "数値の増減", "IDM_ZOUGEN", "数値の増減(&F)", "", "増"},
        {C::SplitSurvey, "bundan", "測量図の分断", "IDM_WARU", "測量図の分断(&T)", "Ctrl+T", "分"},
        {C::CopyRows, "copy", "行のｺﾋﾟｰ", "IDM_copy", "行のｺﾋﾟｰ(&C)", "Ctrl+C", "写"},
        {C::PasteRows, "harituke", "行の貼り付け", "IDM_harituke", "行の貼り付け(&V)", "Ctrl+V",
         "貼"},
        {C::InsertRows, "ins", "行の挿入", "IDM_SONYU", "行の挿入(&I)", "", "挿"},
        {C::DeleteRows, "del", "行の削除", "IDM_SAKUJYO", "行の削除(&D)", "", "削"},
        {C::MakeTemplate, "yousiki", "様式の作成", "IDM_MAKE", "様式の作成(&Y)", "Ctrl+Y", "様"},
        {C::Planimeter, "purani", "森林ﾌﾟﾗﾆﾒｰﾀｰの起動", "IDM_PLA", "森林ﾌﾟﾗﾆﾒｰﾀｰ(&Q)", "", "面"},
        {C::ForestData, "touroku", "森林ﾃﾞｰﾀの登録", "IDM_MORI", "森林ﾃﾞｰﾀの登録(&M)", "", "森"},
        {C::Format, "option", "書式", "IDM_OPTION", "書式(&O)", "", "書"},
        {C::Help, "help", "ﾍﾙﾌﾟ", "HELP", "ﾍﾙﾌﾟ(&H)", "F1", "？"},
        {C::Manual, "manual", "ﾏﾆｭｱﾙ", "IDM_manual", "ﾏﾆｭｱﾙ(&M)", "", "手"},
        {C::HomePage, "home", "ﾎｰﾑﾍﾟｰｼﾞ", "IDM_HOME", "ﾎｰﾑﾍﾟｰｼﾞ(&W)", "", "家"},
        {C::Version, "version", "ﾊﾞｰｼﾞｮﾝ情報", "VERSION", "ﾊﾞｰｼﾞｮﾝ情報(&V)", "", "版"},
        {C::SurveyDetails, "", "", "IDM_SYOSAI", "測量詳細ﾃﾞｰﾀの表示(&I)", "", ""},
        {C::DesktopShortcut, "", "", "IDM_ShortCut", "ｼｮｰﾄｶｯﾄの作成(&S)", "", ""},
        {C::ProfileView, "", "", "IDM_JYUUDAN", "縦断図の表示(&J)", "", ""},
        {C::Undo, "undo", "元に戻す", "IDM_UNDO", "元に戻す(&U)", "Ctrl+Z", "戻"},
        {C::Redo, "redo", "やり直し", "IDM_REDO", "やり直し(&Y)", "Ctrl+Shift+Z", "進"},
        {C::FitMap, "zentai", "全体表示", "IDM_ZENTAI", "全体表示(&A)", "", "体"},
        {C::OpenRecovery, "", "", "IDM_RECOVERY", "復元データを開く(&R)…", "", ""},
        {C::Georeference, "", "", "IDM_GEOREF", "位置情報の設定(&L)", "", ""},
        {C::ExportGis, "", "", "IDM_GIS", "GIS形式で出力(&G)…", "", ""},
        {C::ImportLegs, "", "", "IDM_IMPORT", "測量データの取り込み(&I)…", "", ""},
    };
    return table;
}

// Indexes without a range check. This holds for every enumerator only because the table has
// exactly one row per value.
const CommandInfo& commandInfo(Command command) { return commandTable()[indexOf(command)]; }

// Each of the 37 commands appears in exactly one menu: 13 under File, 11 under Edit, 6 under
// Tools, 2 under Options and 5 under Help. An entry built from a bare Command has hidden = false.
const std::vector<MenuInfo>& menuLayout() {
    using C = Command;
    // clang-format off: a menu reads best as the lines of its items
    static const std::vector<MenuInfo> menus = {
        {"ﾌｧｲﾙ(&F)",
         {{C::New},
          {C::Open},
          {C::OpenRecovery},
          {C::ImportLegs},
          kGap,
          {C::Save},
          {C::SaveAll},
          {C::SaveAs},
          {C::SaveAllSheetInfo},
          kGap,
          {C::ExportWorkbook},
          {C::ExportGis},
          kGap,
          {C::PrinterSetup},
          {C::Print},
          kGap,
          {C::Exit}}},
        {"編集(&E)",
         {{C::Undo},
          {C::Redo},
          kGap,
          {C::ToggleRadial},
          kGap,
          {C::ConvertToTraverse},
          {C::BackSight},
          {C::IncreaseDecrease},
          kGap,
          {C::SplitSurvey},
          kGap,
          {C::CopyRows},
          {C::PasteRows},
          kGap,
          {C::InsertRows},
          {C::DeleteRows}}},
        {"ﾂｰﾙ(&T)",
         {{C::MakeTemplate},
          kGap,
          {C::Planimeter},
          kGap,
          {C::Georeference},
          kGap,
          {C::ProfileView},
          kHiddenGap,
          {C::SurveyDetails},
          kGap,
          {C::FitMap}}},
        {"ｵﾌﾟｼｮﾝ(&O)", {{C::ForestData}, kGap, {C::Format}}},
        {"ﾍﾙﾌﾟ(&H)",
         {{C::Help},
          {C::Manual},
          kGap,
          {C::DesktopShortcut},
          kGap,
          {C::HomePage},
          kGap,
          {C::Version}}},
    };
    // clang-format on
    return menus;
}

const std::vector<std::optional<Command>>& toolbarLayout() {
    using C = Command;
    // Lets the list mix enum values and separators, since both convert to std::optional<Command>.
    constexpr std::nullopt_t gap = std::nullopt;
    // The 29 buttons are exactly the 29 commands whose table key is not empty. A command listed
    // here with an empty key would have no "tb_" name to build.
    static const std::vector<std::optional<Command>> buttons = {C::New,
                                                                C::Open,
                                                                C::Save,
                                                                C::SaveAll,
                                                                C::SaveAs,
                                                                gap,
                                                                C::ExportWorkbook,
                                                                gap,
                                                                C::PrinterSetup,
                                                                C::Print,
                                                                gap,
                                                                C::Undo,
                                                                C::Redo,
                                                                gap,
                                                                C::FitMap,
                                                                gap,
                                                                C::ToggleRadial,
                                                                C::ConvertToTraverse,
                                                                C::BackSight,
                                                                C::IncreaseDecrease,
                                                                C::SplitSurvey,
                                                                gap,
                                                                C::CopyRows,
                                                                C::PasteRows,
                                                                C::InsertRows,
                                                                C::DeleteRows,
                                                                gap,
                                                                C::MakeTemplate,
                                                                C::Planimeter,
                                                                C::ForestData,
                                                                C::Format,
                                                                gap,
                                                                C::Help,
                                                                C::Manual,
                                                                C::HomePage,
                                                                C::Version,
                                                                gap,
                                                                C::Exit};
    return buttons;
}

}  // namespace kestrova::app

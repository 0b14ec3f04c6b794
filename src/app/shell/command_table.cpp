#include "shell/command_table.h"

namespace kestrova::app {

const std::vector<CommandInfo>& commandTable() {
    static const std::vector<CommandInfo> table = {
        {"new", "新規作成", "IDM_NEW", "新規作成(&N)", "Ctrl+N", "新"},
        {"open", "開く", "IDM_OPEN", "開く(&O)", "Ctrl+O", "開"},
        {"resave", "上書保存", "IDM_RESAVE", "上書保存(&S)", "Ctrl+S", "上"},
        {"allsave", "全てを上書保存", "IDM_ALLRESAVE", "全てを上書保存(&W)", "", "全"},
        {"save", "名前を付けて保存", "IDM_SAVE", "名前を付けて保存(&A)", "", "名"},
        {"", "", "IDM_ALLSHEET", "全ｼｰﾄ情報を保存(&J)", "", ""},
        {"excel", "Excelへ出力", "IDM_EXCEL", "Excelへ出力(&E)", "", "表"},
        {"printer", "ﾌﾟﾘﾝﾀの設定", "IDM_printer", "ﾌﾟﾘﾝﾀの設定(&U)", "", "設"},
        {"print", "印刷", "IDM_print", "印刷(&P)", "Ctrl+P", "印"},
        {"end", "終了", "IDM_END", "終了(&X)", "", "終"},
        {"housya", "放射・解除", "IDM_HOUSYA", "放射・解除(&R)", "Ctrl+R", "放"},
        {"zensin", "前進法に変換", "IDM_zenshin", "前進法に変換(&Z)", "", "前"},
        {"gyakusi", "逆視", "IDM_GYAKUSI", "逆視(&B)", "", "逆"},
        {"zougen", "数値の増減", "IDM_ZOUGEN", "数値の増減(&F)", "", "増"},
        {"bundan", "測量図の分断", "IDM_WARU", "測量図の分断(&T)", "Ctrl+T", "分"},
        {"copy", "行のｺﾋﾟｰ", "IDM_copy", "行のｺﾋﾟｰ(&C)", "Ctrl+C", "写"},
        {"harituke", "行の貼り付け", "IDM_harituke", "行の貼り付け(&V)", "Ctrl+V", "貼"},
        {"ins", "行の挿入", "IDM_SONYU", "行の挿入(&I)", "", "挿"},
        {"del", "行の削除", "IDM_SAKUJYO", "行の削除(&D)", "", "削"},
        {"yousiki", "様式の作成", "IDM_MAKE", "様式の作成(&Y)", "Ctrl+Y", "様"},
        {"purani", "森林ﾌﾟﾗﾆﾒｰﾀｰの起動", "IDM_PLA", "森林ﾌﾟﾗﾆﾒｰﾀｰ(&Q)", "", "面"},
        {"touroku", "森林ﾃﾞｰﾀの登録", "IDM_MORI", "森林ﾃﾞｰﾀの登録(&M)", "", "森"},
        {"option", "書式", "IDM_OPTION", "書式(&O)", "", "書"},
        {"help", "ﾍﾙﾌﾟ", "HELP", "ﾍﾙﾌﾟ(&H)", "F1", "？"},
        {"manual", "ﾏﾆｭｱﾙ", "IDM_manual", "ﾏﾆｭｱﾙ(&M)", "", "手"},
        {"home", "ﾎｰﾑﾍﾟｰｼﾞ", "IDM_HOME", "ﾎｰﾑﾍﾟｰｼﾞ(&W)", "", "家"},
        {"version", "ﾊﾞｰｼﾞｮﾝ情報", "VERSION", "ﾊﾞｰｼﾞｮﾝ情報(&V)", "", "版"},
        {"", "", "IDM_SYOSAI", "測量詳細ﾃﾞｰﾀの表示(&I)", "", ""},
        {"", "", "IDM_ShortCut", "ｼｮｰﾄｶｯﾄの作成(&S)", "", ""},
        {"", "", "IDM_JYUUDAN", "縦断図の表示(&J)", "", ""},
    };
    return table;
}

const CommandInfo* commandByMenuName(const QString& menuName) {
    for (const CommandInfo& c : commandTable())
        if (c.menuName == menuName) return &c;
    return nullptr;
}

const std::vector<MenuInfo>& menuLayout() {
    static const std::vector<MenuInfo> menus = {
        {"ﾌｧｲﾙ(&F)",
         {"IDM_NEW", "IDM_OPEN", "-", "IDM_RESAVE", "IDM_ALLRESAVE", "IDM_SAVE", "IDM_ALLSHEET",
          "-", "IDM_EXCEL", "-", "IDM_printer", "IDM_print", "-", "IDM_END"}},
        {"編集(&E)",
         {"IDM_HOUSYA", "-", "IDM_zenshin", "IDM_GYAKUSI", "IDM_ZOUGEN", "-", "IDM_WARU", "-",
          "IDM_copy", "IDM_harituke", "-", "IDM_SONYU", "IDM_SAKUJYO"}},
        {"ﾂｰﾙ(&T)", {"IDM_MAKE", "-", "IDM_PLA", "-", "IDM_JYUUDAN", "-hidden", "IDM_SYOSAI"}},
        {"ｵﾌﾟｼｮﾝ(&O)", {"IDM_MORI", "-", "IDM_OPTION"}},
        {"ﾍﾙﾌﾟ(&H)",
         {"HELP", "IDM_manual", "-", "IDM_ShortCut", "-", "IDM_HOME", "-", "VERSION"}},
    };
    return menus;
}

const std::vector<QString>& toolbarLayout() {
    static const std::vector<QString> keys = {
        "new",    "open",     "resave", "allsave", "save",    "|",      "excel",   "|",
        "printer", "print",   "|",      "housya",  "zensin",  "gyakusi", "zougen", "bundan",
        "|",      "copy",     "harituke", "ins",   "del",     "|",      "yousiki", "purani",
        "touroku", "option",  "|",      "help",    "manual",  "home",   "version", "|",
        "end"};
    return keys;
}

}  // namespace kestrova::app

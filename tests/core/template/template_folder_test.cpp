// Where templates are found and which one a sheet prints with.
#include "core/template/template_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/template/template_file.h"
#include "support/test_files.h"

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using testing::tempPath;
using testing::writeBytes;

// Removes what an earlier run left and recreates the folder; the trailing slash lets file names be
// appended directly.
std::string freshFolder(const std::string& name) {
    const std::string folder = tempPath(name) + "/";
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

TEST(TemplateFolder, ListWritesTheBasicTemplateAndSelectsByName) {
    const std::string folder = freshFolder("list");
    // An empty folder gets the basic template written into it, and written reports whether that
    // write succeeded.
    TemplateList empty = listTemplates(folder, "");
    EXPECT_TRUE(empty.written.ok());
    EXPECT_EQ(empty.names, std::vector<std::string>{"基本様式"});
    EXPECT_EQ(empty.selected, 0);
    auto basic = loadTemplate(folder + "基本様式.syk");
    ASSERT_TRUE(basic);
    EXPECT_EQ(basic.value->items, defaultTemplate().items);

    ASSERT_TRUE(saveTemplate(defaultTemplate(), folder + "b area.syk"));
    ASSERT_TRUE(saveTemplate(defaultTemplate(), folder + "a.syk"));
    // A non-.syk file and a folder named like a template are both left out of the list.
    writeBytes(folder + "notes.txt", "x");
    fs::create_directories(folder + "folder.syk");
    struct Case {
        const char* wanted;
        int selected;
    };
    // Names come without their extension and in sorted order. An unknown or empty wanted name
    // selects the basic template, which sorts last at index 2.
    for (const Case& c : {Case{"b area", 1}, Case{"gone", 2}, Case{"", 2}, Case{"a", 0}}) {
        SCOPED_TRACE(c.wanted);
        TemplateList list = listTemplates(folder, c.wanted);
        EXPECT_EQ(list.names, (std::vector<std::string>{"a", "b area", "基本様式"}));
        EXPECT_EQ(list.selected, c.selected);
    }
}

TEST(TemplateFolder, EverySheetFollowsTheProgramFolderWhenItsFolderIsGone) {
    const std::string program = freshFolder("program");
    Workspace ws;
    ws.working.sys.setText(43, "/no/such/folder/");
    for (SurveySheet& s : ws.stored) s.sys.setText(43, "/no/such/folder/");
    // Field 43 is replaced with the program folder on the working sheet and on every stored sheet,
    // because the folder they name does not exist.
    repairTemplateFolder(ws, program);
    EXPECT_EQ(ws.working.sys.text(43), program);
    for (const SurveySheet& s : ws.stored) EXPECT_EQ(s.sys.text(43), program);

    // An existing folder is left alone.
    const std::string own = freshFolder("own");
    ws.working.sys.setText(43, own);
    repairTemplateFolder(ws, program);
    EXPECT_EQ(ws.working.sys.text(43), own);
}

// sheetTemplatePath tries the template named by field 15 in folder 43, then the basic template
// there, then gives an empty string. Only a file's presence is checked: the files hold just "x".
TEST(TemplateFolder, SheetTemplateFallsBackToBasicThenToNone) {
    const std::string program = freshFolder("program");
    const std::string own = freshFolder("own");
    SysTable sys;
    sys.setText(15, "県様式");
    sys.setText(43, own);
    EXPECT_EQ(sheetTemplatePath(sys, program), "");
    writeBytes(own + "基本様式.syk", "x");
    EXPECT_EQ(sheetTemplatePath(sys, program), own + "基本様式.syk");
    writeBytes(own + "県様式.syk", "x");
    EXPECT_EQ(sheetTemplatePath(sys, program), own + "県様式.syk");
    // A folder that is gone, or none, is the program folder.
    for (const char* folder : {"/no/such/folder", ""}) {
        // A missing or empty folder makes the lookup use the program folder instead.
        sys.setText(43, folder);
        writeBytes(program + "県様式.syk", "x");
        EXPECT_EQ(sheetTemplatePath(sys, program), program + "県様式.syk");
    }
}

}  // namespace
}  // namespace kestrova

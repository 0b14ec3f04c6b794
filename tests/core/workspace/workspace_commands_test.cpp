// Open, New, the command-line read and the sheet switch over a workspace, without the
// window: what each leaves in the working sheet, the stored sheets and their settings.
#include "core/workspace/workspace_commands.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/files/survey_files.h"
#include "core/settings/defaults_file.h"
#include "core/survey/sheet_switch.h"
#include "support/sheet_builder.h"
#include "support/test_files.h"

namespace kestrova {
namespace {

using testing::SheetBuilder;
using testing::withDefaults;

std::string fixture(const std::string& name) { return testing::dataPath("survey/" + name); }

// A program folder of its own for each test, with a second folder inside it that the
// workspace names as its template folder.
class WorkspaceCommandsTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // An empty program folder and a started workspace, also for each case of a table.
    void reset() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = ::testing::TempDir() + "kestrova_ws_" + info->name() + "/";
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(templates());
        ws_ = startedWorkspace();
    }

    const std::string& folder() const { return folder_; }
    std::string templates() const { return folder_ + "templates/"; }
    std::string path(const std::string& name) const { return folder_ + name; }

    // Every sheet as at program start, with program-wide slots that no fixture has.
    Workspace startedWorkspace() const {
        Workspace ws;
        auto seed = [&](SysTable& t) {
            applyProgramDefaults(t, folder_);
            applySheetDefaults(t);
            t.setText(10, "0");
            t.setText(11, "0");
            t.setText(12, "9.75");
            t.setText(13, "9.50");
            t.setText(43, templates());
            t.setNumber(44, 1);
            t.setNumber(45, 1);
        };
        seed(ws.working.sys);
        for (SurveySheet& s : ws.stored) seed(s.sys);
        return ws;
    }

    // Sheet `sheet` made active and held, as after a tab click.
    void activate(int sheet) {
        ws_.activeSheet = sheet;
        ws_.heldSheet = sheet;
    }

    std::string folder_;
    Workspace ws_;
};

// Legs 1 .. rowCount and the open line's labels: what a sheet carries into another.
std::vector<SurveyRow> legsOf(const SurveySheet& sheet) {
    return {sheet.rows.begin() + 1, sheet.rows.begin() + sheet.rowCount + 1};
}

void expectProgramWideSlotsEverywhere(const Workspace& ws, const SysTable& expected) {
    for (int slot : kSharedSlots) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        EXPECT_EQ(ws.working.sys[slot], expected[slot]);
        for (const SurveySheet& s : ws.stored) EXPECT_EQ(s.sys[slot], expected[slot]);
    }
}

void expectViewFromStart(const SheetView& view) {
    EXPECT_EQ(view.zoom, 1.0);
    EXPECT_EQ(view.viewMode, 1);
    EXPECT_EQ(view.scrollX, 0);
    EXPECT_EQ(view.scrollY, 0);
    EXPECT_EQ(view.gridTopRow, 1);
    EXPECT_EQ(selectionOf(view), singleCell({1, kColAzimuth}));
}

void expectSameWorkspace(const Workspace& a, const Workspace& b) {
    EXPECT_TRUE(a.working == b.working);
    for (int i = 0; i < kSheetCount; ++i)
        EXPECT_TRUE(a.stored[static_cast<std::size_t>(i)] == b.stored[static_cast<std::size_t>(i)])
            << "Sheet" << i + 1;
    EXPECT_EQ(a.activeSheet, b.activeSheet);
    EXPECT_EQ(a.heldSheet, b.heldSheet);
}

TEST_F(WorkspaceCommandsTest, ClearQuestionOnlyWhenTheWorkingSheetHoldsSomething) {
    struct Case {
        const char* name;
        SurveySheet sheet;
        int gridLines;
        bool asks;
    };
    const Case cases[] = {
        {"blank", makeStartSheet(), 2, false},
        {"leg 1 measured", SheetBuilder().leg(0, 0, 10).sheet(), 2, true},
        {"leg 1 only turned", SheetBuilder().leg(45, 0, 0).sheet(), 2, true},
        {"grid grown, nothing measured", makeStartSheet(), 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ws_.working.rows = c.sheet.rows;
        ws_.working.rowCount = c.sheet.rowCount;
        const auto forNew = newSheetPrompt(ws_, c.gridLines);
        const auto forOpen = openPrompt(ws_, c.gridLines);
        ASSERT_EQ(forNew.has_value(), c.asks);
        ASSERT_EQ(forOpen.has_value(), c.asks);
        if (!c.asks) continue;
        EXPECT_EQ(*forNew, (Prompt{PromptKind::Question, kClearQuestionText, "新規作成"}));
        EXPECT_EQ(*forOpen, (Prompt{PromptKind::Question, kClearQuestionText, "開く"}));
    }
}

// Sheet1 takes the file's program-wide slots, any other sheet keeps its own; either
// way all eleven tables end with the same ones.
TEST_F(WorkspaceCommandsTest, OpenSurveyIntoSheet1OrAnotherSheet) {
    const SurveySheet file = *readSurveyFile(fixture("square.kes")).value;
    for (int sheet : {0, 2}) {
        SCOPED_TRACE("Sheet" + std::to_string(sheet + 1));
        reset();
        activate(sheet);
        ws_.stored[static_cast<std::size_t>(sheet)].view.zoom = 3.0;
        ws_.stored[static_cast<std::size_t>(sheet)].view.gridRow = 40;
        ws_.result.area = 123.0;
        const Workspace before = ws_;

        const OpenResult r = openFromPath(ws_, fixture("square.kes"), folder());
        ASSERT_TRUE(r);
        EXPECT_EQ(r.kind, FileKind::Survey);

        EXPECT_EQ(ws_.working.rowCount, 5);
        EXPECT_TRUE(ws_.working.rows == file.rows);
        EXPECT_EQ(ws_.working.fileName, fixture("square.kes"));
        EXPECT_EQ(ws_.working.sys.text(35), "森林所有者");

        SysTable expected = before.working.sys;
        if (sheet == 0) {
            expected = file.sys;
            // The file names folders this machine does not have.
            expected.setText(42, folder());
            expected.setText(43, folder());
        }
        expectProgramWideSlotsEverywhere(ws_, expected);

        expectViewFromStart(ws_.working.view);
        expectViewFromStart(ws_.stored[static_cast<std::size_t>(sheet)].view);
        EXPECT_EQ(ws_.result.area, 0.0);
        // The stored sheet is brought up to date by the save-only copy that follows.
        EXPECT_TRUE(ws_.stored[static_cast<std::size_t>(sheet)].rows ==
                    before.stored[static_cast<std::size_t>(sheet)].rows);
        EXPECT_EQ(ws_.stored[static_cast<std::size_t>(sheet)].fileName, "");
    }
}

TEST_F(WorkspaceCommandsTest, OpenCompletesTheSettingsTheFileLeftOpen) {
    SurveySheet file = SheetBuilder().leg(10, 0, 20).sheet();
    applyProgramDefaults(file.sys, folder());
    applySheetDefaults(file.sys);
    file.sys.setText(0, "点線");
    file.sys.setText(2, "2");
    file.sys[42] = {};
    file.sys.setText(43, templates());
    file.sys[44] = {};
    file.sys.setText(45, "1");
    ASSERT_TRUE(writeSurveyFile(path("open.kes"), file));

    ASSERT_TRUE(openFromPath(ws_, path("open.kes"), folder()));
    const SysTable& t = ws_.working.sys;
    EXPECT_EQ(t.text(2), "1");  // only solid lines (or none) may be thick
    EXPECT_EQ(t.text(42), folder());
    EXPECT_EQ(t.text(43), templates());
    EXPECT_EQ(t[44], SysValue::number(0));
    EXPECT_EQ(t.text(45), "1");
}

TEST_F(WorkspaceCommandsTest, OpenSheetSetFillsEveryStoredSheetAndBringsTheActiveOneIn) {
    const SheetSetSheets file = *readSheetSetFile(fixture("sheets.kws")).value;
    for (int sheet : {0, 3}) {
        SCOPED_TRACE("Sheet" + std::to_string(sheet + 1));
        reset();
        activate(sheet);
        ws_.stored[5].view.zoom = 2.5;
        const Workspace before = ws_;

        const OpenResult r = openFromPath(ws_, fixture("sheets.kws"), folder());
        ASSERT_TRUE(r);
        EXPECT_EQ(r.kind, FileKind::SheetSet);

        for (int i = 0; i < kSheetCount; ++i) {
            SCOPED_TRACE("stored " + std::to_string(i));
            const SurveySheet& s = ws_.stored[static_cast<std::size_t>(i)];
            const SurveySheet& f = file[static_cast<std::size_t>(i)];
            EXPECT_EQ(s.rowCount, f.rowCount);
            EXPECT_TRUE(s.rows == f.rows);
            EXPECT_EQ(s.fileName, i == sheet ? fixture("sheets.kws") : f.fileName);
            for (int slot : {0, 15, 29, 35}) EXPECT_EQ(s.sys[slot], f.sys[slot]);
        }
        EXPECT_EQ(ws_.stored[5].view.zoom, 2.5);

        const SurveySheet& active = file[static_cast<std::size_t>(sheet)];
        EXPECT_EQ(ws_.working.rowCount, active.rowCount);
        EXPECT_TRUE(ws_.working.rows == active.rows);
        EXPECT_EQ(ws_.working.fileName, fixture("sheets.kws"));
        EXPECT_EQ(ws_.working.sys.text(15), active.sys.text(15));

        SysTable expected = before.working.sys;
        if (sheet == 0) {
            expected = active.sys;
            expected.setText(42, folder());
            expected.setText(43, folder());
        }
        expectProgramWideSlotsEverywhere(ws_, expected);
        expectViewFromStart(ws_.working.view);
    }
}

TEST_F(WorkspaceCommandsTest, UnreadableSheetSetChangesNothing) {
    {
        std::ofstream bad(path("bad.kws"), std::ios::binary);
        bad << " 3  1  1  1  1  1  1  1  1  1 \r\n\r\n";
    }
    ws_.working = withDefaults(SheetBuilder().leg(90, 0, 30).leg(180, 0, 30).sheet());
    ws_.working.fileName = "/x/plot.kes";
    activate(4);
    for (const char* name : {"bad.kws", "missing.kws"}) {
        SCOPED_TRACE(name);
        const Workspace before = ws_;
        const OpenResult r = openFromPath(ws_, path(name), folder());
        ASSERT_FALSE(r);
        EXPECT_EQ(r.kind, FileKind::SheetSet);
        expectSameWorkspace(ws_, before);
    }
}

// An unreadable survey file leaves the active sheet as a new one, with the settings of
// the defaults file; the stored sheets keep everything.
TEST_F(WorkspaceCommandsTest, UnreadableSurveyFileLeavesANewActiveSheet) {
    SysTable defaults;
    applyDefaultsFileDefaults(defaults, folder());
    defaults.setText(0, "鎖線");
    defaults.setText(10, "1");
    defaults.setText(43, "/from/the/defaults/");

    struct Case {
        std::string file;
        FileErrorCode code;
    };
    const Case cases[] = {{fixture("legs501.kes"), FileErrorCode::TooManyLegs},
                          {fixture("truncated.kes"), FileErrorCode::TooFewFields},
                          {path("missing.kes"), FileErrorCode::CannotOpen}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        reset();
        ASSERT_TRUE(writeProgramDefaults(defaults, folder()));
        activate(2);
        ws_.working = withDefaults(SheetBuilder().leg(90, 0, 30).leg(180, 0, 30).sheet());
        ws_.working.fileName = "/x/plot.kes";
        ws_.working.sys.setText(31, "事業");
        ws_.working.view.zoom = 4.0;
        const Workspace before = ws_;

        const OpenResult r = openFromPath(ws_, c.file, folder());
        ASSERT_FALSE(r);
        EXPECT_EQ(r.kind, FileKind::Survey);
        EXPECT_EQ(r.error->code, c.code);

        EXPECT_TRUE(isEmptySheet(ws_.working));
        EXPECT_EQ(ws_.working.fileName, "");
        for (int slot : kDefaultsFileSlots)
            EXPECT_EQ(ws_.working.sys[slot], defaults[slot]) << slot;
        EXPECT_EQ(ws_.working.sys.text(31), "");
        EXPECT_EQ(ws_.working.view.zoom, 1.0);
        for (int i = 0; i < kSheetCount; ++i)
            EXPECT_TRUE(ws_.stored[static_cast<std::size_t>(i)] ==
                        before.stored[static_cast<std::size_t>(i)]);
    }
}

TEST_F(WorkspaceCommandsTest, CommandLineFileKeepsItsProgramWideSlotsAndTheView) {
    activate(2);
    ws_.working.view.zoom = 2.0;
    const Workspace before = ws_;
    ASSERT_TRUE(openCommandLineSurvey(ws_, fixture("square.kes"), folder()));
    EXPECT_EQ(ws_.working.rowCount, 5);
    EXPECT_EQ(ws_.working.fileName, fixture("square.kes"));
    EXPECT_EQ(ws_.working.sys.text(12), "10.00");  // the file's, on Sheet3 too
    EXPECT_EQ(ws_.working.sys.text(42), folder());
    EXPECT_EQ(ws_.working.view, before.working.view);
    for (const SurveySheet& s : ws_.stored) EXPECT_EQ(s.sys.text(12), "9.75");

    // A file that cannot be read takes only the name away.
    ws_ = before;
    ws_.working.fileName = "/x/plot.kes";
    const OpenResult opened = openCommandLineSurvey(ws_, fixture("legs501.kes"), folder());
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error->code, FileErrorCode::TooManyLegs);
    EXPECT_EQ(ws_.working.fileName, "");
    ws_.working.fileName = before.working.fileName;
    expectSameWorkspace(ws_, before);
}

// New resets every stored sheet's name and view only while no sheet holds legs.
TEST_F(WorkspaceCommandsTest, NewResetsTheActiveSheetOrAllOfThem) {
    struct Case {
        const char* name;
        int otherRowCount;  // Sheet5's
        bool allReset;
    };
    for (const Case& c :
         {Case{"every sheet blank", 1, true}, Case{"Sheet5 holds legs", 4, false}}) {
        SCOPED_TRACE(c.name);
        reset();
        activate(1);
        ws_.working = withDefaults(SheetBuilder().leg(90, 0, 30).sheet());
        ws_.working.fileName = "/x/b.kes";
        ws_.working.sys.setText(0, "点線");
        ws_.working.sys.setText(15, "様式A");
        ws_.working.sys.setText(31, "事業");
        ws_.working.view.viewMode = 2;
        ws_.working.view.mapTooLarge = 1;
        for (int i : {1, 4}) {
            SurveySheet& s = ws_.stored[static_cast<std::size_t>(i)];
            s.fileName = "/x/" + std::to_string(i) + ".kes";
            s.view.zoom = 2.0;
            s.view.gridRow = 7;
            s.view.viewMode = 2;
            s.view.mapTooLarge = 1;
        }
        ws_.stored[4].rowCount = c.otherRowCount;
        const Workspace before = ws_;

        startNewSheet(ws_, folder(), false);

        EXPECT_TRUE(isEmptySheet(ws_.working));
        EXPECT_EQ(ws_.working.fileName, "");
        EXPECT_EQ(ws_.working.sys.text(0), "実線");  // no defaults file: the built-in ones
        for (int slot : {10, 11, 12, 13, 15, 42, 43, 44, 45})
            EXPECT_EQ(ws_.working.sys[slot], before.working.sys[slot]) << slot;
        EXPECT_EQ(ws_.working.sys.text(31), "");
        EXPECT_EQ(ws_.working.view.viewMode, 1);
        EXPECT_EQ(ws_.working.view.mapTooLarge, 0);

        const SheetView& active = ws_.stored[1].view;
        EXPECT_EQ(ws_.stored[1].fileName, "");
        EXPECT_EQ(active.zoom, 1.0);
        EXPECT_EQ(active.gridRow, 1);
        EXPECT_EQ(active.viewMode, 1);
        EXPECT_EQ(active.mapTooLarge, 0);

        const SurveySheet& other = ws_.stored[4];
        EXPECT_EQ(other.fileName, c.allReset ? "" : "/x/4.kes");
        EXPECT_EQ(other.view.zoom, c.allReset ? 1.0 : 2.0);
        EXPECT_EQ(other.view.gridRow, c.allReset ? 1 : 7);
        // New's view rules are the active sheet's only.
        EXPECT_EQ(other.view.viewMode, 2);
        EXPECT_EQ(other.view.mapTooLarge, 1);
    }
}

TEST_F(WorkspaceCommandsTest, NewTakesTheDefaultsFileAndWritesAMissingOneFromTheSheet) {
    for (bool writeDefaults : {false, true}) {
        SCOPED_TRACE(writeDefaults ? "written from the sheet" : "created only");
        reset();
        const DefaultsReadResult read = startNewSheet(ws_, folder(), writeDefaults);
        EXPECT_EQ(read.form, DefaultsFileForm::Missing);
        SysTable file;
        ASSERT_EQ(loadProgramDefaults(file, folder()).form, DefaultsFileForm::Lines19);
        EXPECT_EQ(file.text(12), writeDefaults ? "9.75" : "10.00");
        EXPECT_EQ(file.text(43), writeDefaults ? templates() : folder());
    }

    // A file that is there gives slots 0-9 and 14; 10-13 stay as the sheet has them.
    SysTable defaults;
    applyDefaultsFileDefaults(defaults, folder());
    defaults.setText(1, "大丸");
    defaults.setText(12, "8.00");
    ASSERT_TRUE(writeProgramDefaults(defaults, folder()));
    ws_.working.sys.setText(1, "なし");
    EXPECT_EQ(startNewSheet(ws_, folder(), true).form, DefaultsFileForm::Lines19);
    EXPECT_EQ(ws_.working.sys.text(1), "大丸");
    EXPECT_EQ(ws_.working.sys.text(12), "9.75");
}

// Shown views as a user leaves them: Sheet1 scrolled and in the map, Sheet2 fresh.
ShownView shownAt(int viewMode, int line, int col) {
    ShownView v;
    v.viewMode = viewMode;
    v.scrollX = 120;
    v.scrollY = -40;
    v.gridTopRow = 12;
    v.gridRow = line;
    v.gridCol = col;
    v.gridRowSel = line + 2;
    v.gridColSel = col;
    return v;
}

TEST_F(WorkspaceCommandsTest, SwitchAwayAndBackGivesTheSheetAndItsViewBack) {
    const SurveySheet legs = withDefaults(SheetBuilder().leg(0, 0, 100).leg(90, 0, 100).sheet());
    ws_.working.rows = legs.rows;
    ws_.working.rowCount = legs.rowCount;
    ws_.working.rows[0].radialMark = 5;  // the origin carries nothing into a stored sheet
    ws_.working.fileName = "/x/one.kes";
    ws_.working.sys.setText(31, "一");
    ws_.working.view.zoom = 3.0;
    const ShownView shown = shownAt(1, 15, kColVertical);

    const SheetView second = switchWorkingSheet(ws_, 1, shown, SwitchKind::Full);
    EXPECT_EQ(ws_.activeSheet, 1);
    EXPECT_EQ(ws_.heldSheet, 1);
    EXPECT_TRUE(isEmptySheet(ws_.working));
    EXPECT_EQ(ws_.working.fileName, "");
    EXPECT_EQ(ws_.working.sys.text(31), "");
    EXPECT_EQ(second, ws_.stored[1].view);
    EXPECT_EQ(ws_.working.view, second);

    ws_.result.area = 5.0;
    const SheetView first = switchWorkingSheet(ws_, 0, shownAt(1, 1, 2), SwitchKind::Full);
    EXPECT_EQ(legsOf(ws_.working), legsOf(legs));
    EXPECT_EQ(ws_.working.rows[0].radialMark, 0.0);
    EXPECT_EQ(ws_.working.rowCount, 3);
    EXPECT_EQ(ws_.working.fileName, "/x/one.kes");
    EXPECT_EQ(ws_.working.sys.text(31), "一");
    EXPECT_EQ(ws_.result.area, 0.0);  // recomputed by the window
    EXPECT_EQ(first.zoom, 3.0);
    EXPECT_EQ(first.scrollX, 120);
    EXPECT_EQ(first.scrollY, -40);
    EXPECT_EQ(first.gridTopRow, 12);
    EXPECT_EQ(selectionOf(first), (GridSelection{{15, kColVertical}, {17, kColVertical}}));
    EXPECT_EQ(ws_.working.view, first);
}

// In the closure view the map keeps the zoom and scrolling it had before the view was
// entered; coming back into the closure view hands that zoom back to closureZoom.
TEST_F(WorkspaceCommandsTest, ClosureViewKeepsTheMapViewItCameFrom) {
    ws_.stored[0].view.scrollX = 7;
    ws_.stored[0].view.gridTopRow = 3;
    ws_.working.view.zoom = 5.0;  // the closure view's own
    ws_.closureZoom = 1.5;
    switchWorkingSheet(ws_, 1, shownAt(3, 4, 2), SwitchKind::Full);
    const SheetView& left = ws_.stored[0].view;
    EXPECT_EQ(left.viewMode, 3);
    EXPECT_EQ(left.zoom, 1.5);
    EXPECT_EQ(left.scrollX, 7);
    EXPECT_EQ(left.gridTopRow, 3);
    EXPECT_EQ(left.gridRow, 4);

    ws_.closureZoom = 9.0;
    const SheetView back = switchWorkingSheet(ws_, 0, shownAt(1, 1, 2), SwitchKind::Full);
    EXPECT_EQ(back.viewMode, 3);
    EXPECT_EQ(ws_.closureZoom, 1.5);
}

TEST_F(WorkspaceCommandsTest, SaveOnlyCopyWritesTheWorkingSheetThroughItsStoredSheet) {
    activate(6);
    ws_.working = withDefaults(SheetBuilder().leg(0, 0, 10).radial(1, 45, 0, 5).sheet());
    ws_.working.fileName = "/x/seven.kes";
    ws_.working.view.mapTooLarge = 1;
    ws_.stored[6].view.viewMode = 7;  // nothing a view option stands for
    const SurveySheet kept = ws_.working;

    const SheetView view = switchWorkingSheet(ws_, 6, shownAt(2, 2, 3), SwitchKind::SaveOnly);
    EXPECT_EQ(ws_.activeSheet, 6);
    EXPECT_EQ(legsOf(ws_.stored[6]), legsOf(kept));
    EXPECT_EQ(legsOf(ws_.working), legsOf(kept));
    EXPECT_EQ(ws_.stored[6].rows[0].radialMark, 0.0);
    EXPECT_EQ(ws_.stored[6].fileName, "/x/seven.kes");
    EXPECT_EQ(ws_.stored[6].sys, kept.sys);
    EXPECT_EQ(view.viewMode, 2);
    EXPECT_EQ(view.mapTooLarge, 1);

    // A stored view option the window does not have comes in as the measured view.
    ws_.stored[5].view.viewMode = 7;
    EXPECT_EQ(switchWorkingSheet(ws_, 5, shownAt(2, 2, 3), SwitchKind::SaveOnly).viewMode, 1);
}

TEST_F(WorkspaceCommandsTest, SaveAsNamesTheSheetsForASurveyButNotForAText) {
    openSurvey(ws_, fixture("square.kes"), *readSurveyFile(fixture("square.kes")).value, folder());
    activate(0);
    ws_.working.rows[0].azimuth = 12.5;  // the origin never goes to a file
    ASSERT_TRUE(saveWorkingSheetAs(ws_, path("plot.txt")));
    EXPECT_EQ(ws_.working.fileName, fixture("square.kes"));
    EXPECT_EQ(ws_.working.rows[0].azimuth, 0.0);
    EXPECT_GT(testing::bytesOf(path("plot.txt")).size(), 0u);

    ASSERT_TRUE(saveWorkingSheetAs(ws_, path("plot.kes")));
    EXPECT_EQ(ws_.working.fileName, path("plot.kes"));
    EXPECT_EQ(ws_.stored[0].fileName, path("plot.kes"));
    const auto back = readSurveyFile(path("plot.kes"));
    ASSERT_TRUE(back);
    EXPECT_EQ(legsOf(*back.value), legsOf(ws_.working));
}

TEST_F(WorkspaceCommandsTest, SaveOfAnUnnamedSheetKeepsTheNameOnlyWhenWritten) {
    activate(2);
    ws_.working.rowCount = 2;
    ws_.working.rows[1].azimuth = 90.0;
    ws_.working.rows[1].slopeDistance = 10.0;
    EXPECT_FALSE(saveWorkingSheetNamed(ws_, path("no such folder/plot.kes")));
    EXPECT_TRUE(ws_.working.fileName.empty());
    EXPECT_TRUE(ws_.stored[2].fileName.empty());
    ASSERT_TRUE(saveWorkingSheetNamed(ws_, path("plot.kes")));
    EXPECT_EQ(ws_.working.fileName, path("plot.kes"));
    EXPECT_EQ(ws_.stored[2].fileName, path("plot.kes"));
    EXPECT_TRUE(readSurveyFile(path("plot.kes")));
}

// Two georeferences that differ in every field.
Georeference placedAt(double latitude) {
    Georeference g;
    g.station = 3;
    g.latLon = {latitude, 139.70};
    g.declination = -7.05;
    return g;
}

Georeference placedOnGrid() {
    Georeference g;
    g.station = 1;
    g.kind = PositionKind::PlaneXY;
    g.planeXY = {-35123.456, 12001.5};
    g.planeZone = 6;
    g.zone = 6;
    g.north = NorthReference::Grid;
    return g;
}

bool exists(const std::string& path) { return std::filesystem::exists(path); }

// Every save of a survey or a sheet set writes the sidecar beside it, with one record per
// georeferenced sheet (a survey's is sheet 1's, whichever tab it is on), and removes it
// when no sheet has one; the survey and sheet-set files hold the same bytes as without.
TEST_F(WorkspaceCommandsTest, EverySaveWritesTheSidecarBesideTheFile) {
    openSurvey(ws_, fixture("square.kes"), *readSurveyFile(fixture("square.kes")).value, folder());
    activate(3);
    const SurveySheet plain = ws_.working;
    ws_.working.georef = placedAt(35.68);
    SheetGeoreferences sheet1Only{};
    sheet1Only[0] = placedAt(35.68);

    ASSERT_TRUE(saveWorkingSheetAs(ws_, path("as.kes")));
    EXPECT_EQ(readGeorefSidecar(path("as.kes")).value, sheet1Only);
    SurveySheet unplaced = ws_.working;
    unplaced.georef.reset();
    ASSERT_TRUE(writeSurveyFile(path("unplaced.kes"), unplaced));
    EXPECT_EQ(testing::bytesOf(path("as.kes")), testing::bytesOf(path("unplaced.kes")));

    ASSERT_TRUE(saveWorkingSheetAs(ws_, path("as.txt")));
    EXPECT_FALSE(exists(path("as.txt.georef")));  // a text export carries no placement

    ws_.working.fileName.clear();
    ASSERT_TRUE(saveWorkingSheetNamed(ws_, path("named.kes")));
    EXPECT_EQ(readGeorefSidecar(path("named.kes")).value, sheet1Only);

    ASSERT_TRUE(writeSurveyAndGeoref(path("named.kes"), plain));
    EXPECT_FALSE(exists(path("named.kes.georef")));  // the placement was taken away

    std::array<SurveySheet, kSheetCount> sheets = ws_.stored;
    sheets[1].georef = placedOnGrid();
    sheets[9].georef = placedAt(43.06);
    ASSERT_TRUE(writeSheetSetAndGeoref(path("set.kws"), sheets));
    EXPECT_EQ(readGeorefSidecar(path("set.kws")).value, georefsOf(sheets));
    ASSERT_TRUE(writeSheetSetFile(path("unplaced.kws"), ws_.stored));
    EXPECT_EQ(testing::bytesOf(path("set.kws")), testing::bytesOf(path("unplaced.kws")));
}

// The file is saved even when its sidecar cannot be: the result says which failed.
TEST_F(WorkspaceCommandsTest, ASidecarThatCannotBeWrittenIsAFailedSave) {
    openSurvey(ws_, fixture("square.kes"), *readSurveyFile(fixture("square.kes")).value, folder());
    activate(0);
    // A folder in the sidecar's place takes neither a file nor a removal.
    std::filesystem::create_directories(path("plot.kes.georef/inside"));
    for (const bool georeferenced : {true, false}) {
        SCOPED_TRACE(georeferenced ? "with a georeference" : "without");
        ws_.working.georef =
            georeferenced ? std::optional<Georeference>(placedAt(35.68)) : std::nullopt;
        const SaveResult saved = saveWorkingSheetAs(ws_, path("plot.kes"));
        EXPECT_FALSE(saved);
        EXPECT_TRUE(saved.file);
        EXPECT_FALSE(saved.sidecar.error.empty());
        EXPECT_TRUE(readSurveyFile(path("plot.kes")));
        EXPECT_EQ(ws_.working.fileName, path("plot.kes"));
        EXPECT_TRUE(std::filesystem::is_directory(path("plot.kes.georef")));
    }
    std::array<SurveySheet, kSheetCount> sheets = ws_.stored;
    std::filesystem::create_directories(path("set.kws.georef/inside"));
    const SaveResult set = writeSheetSetAndGeoref(path("set.kws"), sheets);
    EXPECT_TRUE(set.file);
    EXPECT_FALSE(set.sidecar);
    // A file that could not be written leaves its sidecar alone.
    ws_.working.georef = placedAt(35.68);
    const SaveResult nowhere = saveWorkingSheetNamed(ws_, path("no such folder/plot.kes"));
    EXPECT_FALSE(nowhere.file);
    EXPECT_TRUE(nowhere.sidecar);
}

// Open, whatever sheet it reads into, gives each sheet its own record; a file without a
// sidecar clears what the sheet had, and a broken sidecar is reported and left aside.
TEST_F(WorkspaceCommandsTest, OpenReadsTheSidecarOrClearsTheGeoreference) {
    // Beside the program folder, which each case starts anew.
    auto file = [](const std::string& name) { return testing::tempPath(name); };
    const SurveySheet square = *readSurveyFile(fixture("square.kes")).value;
    ASSERT_TRUE(writeSurveyFile(file("placed.kes"), square));
    SheetGeoreferences sheet1{};
    sheet1[0] = placedAt(35.68);
    sheet1[4] = placedOnGrid();  // a survey file takes sheet 1's record only
    ASSERT_TRUE(writeGeorefSidecar(file("placed.kes"), sheet1));
    ASSERT_TRUE(writeSurveyFile(file("bare.kes"), square));
    ASSERT_TRUE(writeSurveyFile(file("broken.kes"), square));
    testing::writeBytes(file("broken.kes.georef"),
                        "kestrova-georef 1\nsheet=1 station=0 latlon=35.6,abc zone=9\n");

    std::array<SurveySheet, kSheetCount> set = *readSheetSetFile(fixture("sheets.kws")).value;
    set[2].georef = placedOnGrid();
    set[7].georef = placedAt(33.59);
    ASSERT_TRUE(writeSheetSetAndGeoref(file("placed.kws"), set));
    testing::writeBytes(file("broken.kws"), testing::bytesOf(file("placed.kws")));
    testing::writeBytes(file("broken.kws.georef"), "not a georeference\n");

    struct Case {
        const char* file;
        int activeSheet;
        std::optional<Georeference> expected;  // the active sheet's
        int brokenLine;                        // where the sidecar is broken; 0: it is not
    };
    const Case cases[] = {
        {"placed.kes", 0, placedAt(35.68), 0}, {"placed.kes", 4, placedAt(35.68), 0},
        {"bare.kes", 0, std::nullopt, 0},      {"broken.kes", 2, std::nullopt, 2},
        {"placed.kws", 2, placedOnGrid(), 0},  {"placed.kws", 0, std::nullopt, 0},
        {"broken.kws", 2, std::nullopt, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " on Sheet" + std::to_string(c.activeSheet + 1));
        reset();
        activate(c.activeSheet);
        for (SurveySheet& s : ws_.stored) s.georef = placedAt(26.2);  // what was there before
        ws_.working.georef = placedAt(26.2);
        const OpenResult opened = openFromPath(ws_, file(c.file), folder());
        ASSERT_TRUE(opened);
        ASSERT_EQ(opened.georefError.has_value(), c.brokenLine != 0);
        if (c.brokenLine) {
            EXPECT_EQ(opened.georefError->line, c.brokenLine);
        }
        EXPECT_EQ(ws_.working.georef, c.expected);
        if (fileKindForOpen(c.file) != FileKind::SheetSet) {
            EXPECT_EQ(ws_.working.rowCount, square.rowCount);  // the survey itself opened
            continue;
        }
        for (int i = 0; i < kSheetCount; ++i) {
            SCOPED_TRACE("Sheet" + std::to_string(i + 1));
            const std::optional<Georeference> expected =
                c.brokenLine ? std::nullopt : set[static_cast<std::size_t>(i)].georef;
            EXPECT_EQ(ws_.stored[static_cast<std::size_t>(i)].georef, expected);
            EXPECT_EQ(ws_.stored[static_cast<std::size_t>(i)].rowCount,
                      set[static_cast<std::size_t>(i)].rowCount);
        }
    }

    // The command line reads the sidecar the same way.
    reset();
    ASSERT_TRUE(openCommandLineSurvey(ws_, file("placed.kes"), folder()));
    EXPECT_EQ(ws_.working.georef, placedAt(35.68));
    const OpenResult broken = openCommandLineSurvey(ws_, file("broken.kes"), folder());
    ASSERT_TRUE(broken);
    ASSERT_TRUE(broken.georefError);
    EXPECT_EQ(broken.georefError->code, FileErrorCode::BadValue);
    EXPECT_FALSE(ws_.working.georef);
    ASSERT_TRUE(openCommandLineSurvey(ws_, file("bare.kes"), folder()));
    EXPECT_FALSE(ws_.working.georef);

    // A survey file that cannot be read leaves a new sheet, with no placement either.
    ws_.working.georef = placedAt(35.68);
    EXPECT_FALSE(openFromPath(ws_, fixture("legs501.kes"), folder()));
    EXPECT_FALSE(ws_.working.georef);

    for (const char* name : {"placed.kes", "bare.kes", "broken.kes", "placed.kws", "broken.kws"}) {
        std::filesystem::remove(file(name));
        std::filesystem::remove(georefSidecarPath(file(name)));
    }
}

// New takes the placement away with the legs; a tab click keeps each sheet's own.
TEST_F(WorkspaceCommandsTest, NewClearsAndTheSwitchKeepsEachSheetsGeoreference) {
    for (const int otherRowCount : {1, 4}) {
        SCOPED_TRACE(otherRowCount == 1 ? "every sheet blank" : "Sheet5 holds legs");
        reset();
        activate(2);
        ws_.working.georef = placedAt(35.68);
        ws_.stored[2].georef = placedAt(35.68);
        ws_.stored[4].rowCount = otherRowCount;
        ws_.stored[4].georef = placedOnGrid();
        startNewSheet(ws_, folder(), false);
        EXPECT_FALSE(ws_.working.georef);
        EXPECT_FALSE(ws_.stored[2].georef);
        // Only while no sheet holds legs are the other sheets reset as well.
        EXPECT_EQ(ws_.stored[4].georef.has_value(), otherRowCount != 1);
    }

    reset();
    activate(0);
    ws_.working.georef = placedAt(35.68);
    ws_.stored[6].georef = placedOnGrid();
    switchWorkingSheet(ws_, 6, ShownView{}, SwitchKind::Full);
    EXPECT_EQ(ws_.stored[0].georef, placedAt(35.68));
    EXPECT_EQ(ws_.working.georef, placedOnGrid());
    switchWorkingSheet(ws_, 3, ShownView{}, SwitchKind::SaveOnly);
    EXPECT_FALSE(ws_.working.georef);
    EXPECT_EQ(ws_.stored[6].georef, placedOnGrid());
    switchWorkingSheet(ws_, 0, ShownView{}, SwitchKind::Full);
    EXPECT_EQ(ws_.working.georef, placedAt(35.68));
}

TEST(FlagSpan, SetsForTheSpanAndGivesBackWhatItWasWhenNested) {
    bool flag = false;
    {
        FlagSpan outer(flag);
        EXPECT_TRUE(flag);
        { FlagSpan inner(flag); }
        EXPECT_TRUE(flag);  // the inner span must not end the outer one
    }
    EXPECT_FALSE(flag);
}

}  // namespace
}  // namespace kestrova

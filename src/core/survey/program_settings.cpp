/*
 * Reads and writes the program-wide settings in a SysTable: the survey and template folders as
 * text, and two switches through readSwitch and writeSwitch, with the same slots used in both
 * directions.
 */
#include "core/survey/program_settings.h"

namespace kestrova {

ProgramSettings readProgramSettings(const SysTable& sys) {
    ProgramSettings p;
    p.surveyFolder = sys.text(kSurveyFolderSlot);
    p.templateFolder = sys.text(kTemplateFolderSlot);
    p.calibratedTestPrint = readSwitch(sys, kCalibratedTestPrintSlot);
    p.liveUpdate = readSwitch(sys, kLiveUpdateSlot);
    return p;
}

void writeProgramSettings(SysTable& sys, const ProgramSettings& p) {
    sys.setText(kSurveyFolderSlot, p.surveyFolder);
    sys.setText(kTemplateFolderSlot, p.templateFolder);
    writeSwitch(sys, kCalibratedTestPrintSlot, p.calibratedTestPrint);
    writeSwitch(sys, kLiveUpdateSlot, p.liveUpdate);
}

}  // namespace kestrova

// The three settings files of the program folder, each read from the same bytes: the
// defaults file, the window placement and the pick list. With the file present each
// reader only reads.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/files/atomic_file.h"
#include "core/settings/defaults_file.h"
#include "core/settings/pick_list_file.h"
#include "core/settings/placement_file.h"
#include "core/settings/program_folder.h"
#include "fuzz_support.h"

using namespace kestrova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& folder = fuzz::scratchFolder();
    const auto bytes = fuzz::asText(data, size);
    for (const char* name : {kDefaultsFileName, kPlacementFileName, kPickListFileName})
        fuzz::writeInput(supportFilePath(folder, name), bytes);

    SysTable table;
    const DefaultsReadResult defaults = loadProgramDefaults(table, folder);
    if (defaults.form == DefaultsFileForm::Missing)
        fuzz::fail("defaults file present but read as missing");
    for (int slot = 0; slot < kSysSlotCount; ++slot) (void)table[slot].toInteger();

    (void)loadWindowPlacement(folder);

    const PickList list = readPickList(folder);
    if (list.size() > kPickListLimit) fuzz::fail("pick list over its limit");

    // The readers must have left the files as they found them.
    for (const char* name : {kDefaultsFileName, kPlacementFileName, kPickListFileName})
        fuzz::requireSameText(name, bytes,
                              readWholeFile(supportFilePath(folder, name)).value_or(""));
    return 0;
}

/*
 * Builds the path of each schedule frequency's folder under the file selector's folder, and
 * creates those that are missing.
 */
#include "service/schedule/ScheduleFolders.h"

#include "core/catalogue/FileSelectorInfo.h"
#include "core/catalogue/FileSubsystem.h"
#include "core/storage/FileSpec.h"
#include "service/schedule/ScheduleStrings.h"

#include <filesystem>
#include <system_error>

namespace {

constexpr int kScheduleFrequencies = 4;

} // namespace

CStr ScheduleFolderOf(int frequency) {
    const CFileSubsystem* files = GetFileSubsystem();
    if (!files || frequency < 0 || frequency >= kScheduleFrequencies)
        return CStr();
    std::u16string folder = files->FindSelectorInfo(kScheduleFolderEntry).GetFolder().Value();
    if (!folder.empty() && folder.back() != u'\\' && folder.back() != u'/')
        folder += u'\\';
    // The frequency is an offset from the first string id, so the four names must keep consecutive
    // ids in frequency order: 2 reads kIdsScheduleFreqFirst + 2.
    folder += CStr(static_cast<UINT>(kIdsScheduleFreqFirst + frequency)).Value();
    folder += u'\\';
    return CStr(folder.c_str());
}

void CreateScheduleFolders() {
    for (int frequency = 0; frequency < kScheduleFrequencies; ++frequency) {
        const CStr folder = ScheduleFolderOf(frequency);
        if (folder.IsEmpty())
            continue;
        CFileSpec spec;
        spec.SetFolder(folder);
        if (spec.FolderExists())
            continue;
        // One level: a missing user-diagnostics folder is not made here.
        std::error_code error;
        // The overload taking an error code reports a failure without throwing, so the loop still
        // goes on to the remaining frequencies.
        std::filesystem::create_directory(spec.GetLocalFolder(), error);
    }
}

/*
 * Lets the operator choose test files and opens each in a window of its own. The chosen paths are
 * handled one by one: a test is built on the file, skipped if it did not bind, and handed to a
 * window that takes over ownership. One failing file does not stop the others.
 */
#include "service/editors/ServiceTestImport.h"

#include "core/catalogue/FileManager.h"
#include "core/catalogue/FileSelectorInfo.h"
#include "core/catalogue/FileSubsystem.h"
#include "core/storage/SubsetFile.h"
#include "forms/editors/Container.h"
#include "forms/files/FileSelector.h"
#include "forms/files/FileTypeTable.h"
#include "service/document/ScrSample.h"
#include "service/document/ScrTestFiles.h"
#include "service/editors/ScrEditorParts.h"

#include <memory>

namespace {

constexpr int kScrImportRecord = 3;
constexpr unsigned kScrImportTitle = 2080;
constexpr int kScrImportOpenMode = 4;

std::vector<CStr> ChooseTestFilesToImport(int variant) {
    const FileTypeRecord* shared = FindFileTypeRecord(kScrImportRecord);
    if (!shared)
        return {};
    const CStr mask = NScrEditorParts::VariantMask(u"*.SVT", variant);
    // Works on a copy, so the title, mask and selection flags set here do not alter the shared
    // record.
    FileTypeRecord record = *shared;
    record.title = CStr(kScrImportTitle);
    record.mask = mask;
    record.multiSelect = 1;
    record.mustExist = 1;
    CFileSubsystem* files = GetFileSubsystem();
    CFileSelectorInfo* info = files ? &files->FindSelectorInfo(kScrImportRecord) : nullptr;
    CFileSpec start;
    // Without selector information the start path is the mask alone, with no folder.
    if (info)
        start.SetFolder(info->GetFolder());
    start.SetFileName(mask);
    CFileSelector selector(record, start.GetPath(), info, 0, CStr());
    selector.AddFileTypeByMask(mask);
    // The tests run last come first to hand.
    selector.SetInitialEntries(GetRecentTestList(variant));
    if (!selector.Run())
        return {};
    return selector.GetChosenPaths();
}

// The window owns the test from now on; a test it cannot show goes.
bool OpenImportedTest(std::unique_ptr<CScrSample> test) {
    const bool viewOnly = test->IsDamaged() || !test->IsEditable();
    CContainer* window = viewOnly ? test->OpenReadOnlyEditorFrame() : test->OpenEditorFrame();
    if (!window)
        return false;
    // Ownership passes to the window before the unique_ptr lets go; on the early return above, the
    // unique_ptr still destroys the test.
    window->SetOwnsDataObject(true);
    test.release();
    return true;
}

} // namespace

int ImportServiceTestFiles(int variant) {
    int opened = 0;
    for (const CStr& path : ChooseTestFilesToImport(variant)) {
        auto test = std::make_unique<CScrSample>(variant, GetFileCatalogue(), CFileSpec(path),
                                                 kScrImportOpenMode, true);
        if (!test->IsBound())
            continue;
        // The other instrument family's tests name their program in the file.
        if (CSubsetFile* file = test->GetSubsetFile(); variant == 1 && file && !test->IsDamaged()) {
            // Written and committed before the window opens, and only for an undamaged test of
            // variant 1.
            file->SetAttribute(0, CStr(u"Torrin"));
            file->Commit();
        }
        // The test is moved away and must not be used after this. Of three chosen files, one
        // unbound and one without a window give a count of 1.
        if (OpenImportedTest(std::move(test)))
            ++opened;
    }
    return opened;
}

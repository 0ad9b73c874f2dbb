#pragma once
// The editor container's save over a disk that fails at a chosen step: a save must leave the old
// document or the new one at whichever step the disk fails, so the tests move the failing step
// through every step of a save, each time on a fresh file, and look at what the file holds after.
#include "EditorTestSupport.h"

#include "platform/window/SimulatedInput.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace NFailingSaveRig {

// One save, the file it went to and the disk's steps counted through it.
struct SFailingSave {
    std::string name;
    NEditorTest::CTextDoc* document = nullptr;
    CContainer* container = nullptr;
    CSubsetFile* file = nullptr;
    // The disk's steps taken so far: those of the save, then those that come after.
    int steps = 0;
    // The file's save epoch when Save was pressed: it has landed when the save's own commit did.
    std::uint64_t epoch = 0;
};

class CFailingSaveRig : public NEditorTest::CEditorFixture {
protected:
    // The file "step<failing>.smp" holding "old", open in a window with "new" typed into its page,
    // then Save pressed while the disk fails failures steps in a row from the step failing on;
    // every other step goes through, also those of what comes after, until the test puts another
    // hook in the file's way. With reads, the disk's reads are steps too and fail like its writes.
    void PressSaveFailing(int failing, int failures, SFailingSave& save, bool reads = false) {
        save.name = "step" + std::to_string(failing) + ".smp";
        MakeFile(save.name, {{NCatalogueTest::kSample, "old"}});
        save.container = Open(save.document, save.name);
        ASSERT_NE(save.container, nullptr) << failing;
        Edit(*save.document->editor, IDC_TEST_VIEW_FIRST, u"new");
        save.file = save.document->GetSubsetFile();
        ASSERT_NE(save.file, nullptr);
        save.file->SetIoHook(
            [&steps = save.steps, failing, failures](const SSubsetFileIo&) {
                const int step = steps++;
                return step < failing || step >= failing + failures;
            },
            reads);
        save.epoch = save.file->GetSaveEpoch();
        NPlatform::SimulateClick(save.container->GetSaveButton());
        NPlatform::ProcessUiEvents();
    }
};

} // namespace NFailingSaveRig

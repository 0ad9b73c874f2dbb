// The editor containers in the main frame's document list: found by file and type, followed by
// activation, and gone from the list however their window ends.
#include "CatalogueFrameFixture.h"

#include "app/MainFrameBase.h"
#include "app/MainFrameContainerShell.h"

#include <memory>

namespace {

using namespace NEditorTest;

class MainFrameContainerShellTest : public CCatalogueFrameTest {
protected:
    // Creates the container as a top-level window over a writable document. It returns null when
    // the window cannot be created, so a test asserts on the result before using it.
    CContainer* Open(const std::string& name) {
        auto* doc = new CTextDoc(&catalogue, Spec(name), HUB_EDIT_WRITE);
        auto* container = new CContainer(doc, true);
        if (!container->Create(CRect(0, 0, 400, 300)))
            return nullptr;
        // Activation is followed by a round of UI events, so a test that asks for the active
        // document window right after Open finds this container.
        container->MDIActivate();
        NPlatform::ProcessUiEvents();
        return container;
    }

    std::size_t Listed() const { return frame->GetDocumentWindows().size(); }

    CScriptedMessages answers;
};

TEST_F(MainFrameContainerShellTest, AnOpenContainerIsListedWithItsFileAndType) {
    MakeFile("a.smp", {{kSample, "one"}});
    CContainer* container = Open("a.smp");
    ASSERT_NE(container, nullptr);

    ASSERT_EQ(Listed(), 1u);
    CDocumentWindow* window = frame->FindDocumentWindow(Spec("a.smp"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetDocumentType(), kSample);
    EXPECT_TRUE(window->ContainsWindow(container));
    EXPECT_FALSE(window->ContainsWindow(frame.get()));
    EXPECT_EQ(frame->GetActiveDocumentWindow(0, false), window);
    // The container is active, but its type is kSample. Asking for kMethod therefore gives null,
    // not the active window of another type.
    EXPECT_EQ(frame->GetActiveDocumentWindow(kMethod, false), nullptr);
    EXPECT_FALSE(frame->IsDocumentOpen(Spec("b.smp")));
}

TEST_F(MainFrameContainerShellTest, ANestedContainerBelongsToItsTopLevelWindow) {
    MakeFile("a.smp", {{kSample, "one"}});
    CContainer* container = Open("a.smp");
    ASSERT_NE(container, nullptr);
    // The nested container gets no entry of its own: the count stays at 1, and the top-level
    // window answers for it in ContainsWindow.
    const int index = container->AddChildContainer(container->GetCurrentPage(), nullptr);
    ASSERT_GE(index, 0);

    EXPECT_EQ(Listed(), 1u);
    EXPECT_TRUE(frame->GetDocumentWindows().front()->ContainsWindow(container->GetChildContainer(index)));
}

TEST_F(MainFrameContainerShellTest, AContainerLeavesTheListHoweverItsWindowEnds) {
    MakeFile("a.smp", {{kSample, "one"}});
    MakeFile("b.smp", {{kSample, "two"}});
    MakeFile("c.smp", {{kSample, "three"}});
    CContainer* closed = Open("a.smp");
    CContainer* destroyed = Open("b.smp");
    ASSERT_NE(Open("c.smp"), nullptr);
    ASSERT_NE(closed, nullptr);
    ASSERT_NE(destroyed, nullptr);
    ASSERT_EQ(Listed(), 3u);

    // Three ways out are tried in turn, and the count falls by one each time: Close takes it from
    // 3 to 2, DestroyWindow to 1, and closing all from the frame to 0.
    EXPECT_TRUE(closed->Close(true));
    EXPECT_EQ(Listed(), 2u);
    EXPECT_FALSE(frame->IsDocumentOpen(Spec("a.smp")));

    destroyed->DestroyWindow();
    NPlatform::ProcessUiEvents();
    NPlatform::PumpMessages();
    EXPECT_EQ(Listed(), 1u);
    EXPECT_FALSE(frame->IsDocumentOpen(Spec("b.smp")));

    EXPECT_TRUE(frame->CloseAllDocumentWindows(0));
    NPlatform::ProcessUiEvents();
    NPlatform::PumpMessages();
    EXPECT_EQ(Listed(), 0u);
}

// The event loop deletes the container later; the frame must not find the window meanwhile.
TEST_F(MainFrameContainerShellTest, AWindowDestroyedOutsideItsCloseLeavesTheListAtOnce) {
    MakeFile("a.smp", {{kSample, "one"}});
    CContainer* container = Open("a.smp");
    ASSERT_NE(container, nullptr);
    // The modified mark gives a close something to ask about. As answers.shown stays empty,
    // closing all did not ask about the window already destroyed.
    container->SetModified(true);

    container->DestroyWindow();

    // No events are processed between DestroyWindow and this check, so the entry has to be gone by
    // the time the call returns.
    EXPECT_EQ(Listed(), 0u);
    EXPECT_FALSE(frame->IsDocumentOpen(Spec("a.smp")));
    EXPECT_TRUE(frame->CloseAllDocumentWindows(0));
    EXPECT_TRUE(answers.shown.empty());
}

TEST_F(MainFrameContainerShellTest, SaveAsOfAnUnregisteredKindIsRefusedSoAForeignFileStaysModified) {
    MakeFile("a.smp", {{kSample, "one"}}, {{0, "Another program"}});
    CContainer* container = Open("a.smp");
    ASSERT_NE(container, nullptr);
    container->SetModified(true);
    ASSERT_TRUE(container->IsForeignFile());

    NPlatform::CScriptedDialogRunner runner;
    NPlatform::CScopedDialogRunner scope(runner);
    // The dialog is answered with OK, so it is not a cancel that makes Save return 0. The
    // container must stay modified, or the change would count as saved.
    runner.AnswerDialog(IDOK);
    EXPECT_EQ(container->Save(false), 0);
    EXPECT_TRUE(container->IsModified());
}

TEST_F(MainFrameContainerShellTest, AFrameClosedWithContainersOpenLeavesNothingBehind) {
    MakeFile("a.smp", {{kSample, "one"}});
    CContainerLog log;
    CContainer* container = Open("a.smp");
    ASSERT_NE(container, nullptr);
    container->AddObserver(&log);
    // From here on the container may be deleted, so its pointer only serves as a key for the log
    // and must not be dereferenced.
    frame.reset();
    EXPECT_EQ(GetContainerShell(), nullptr);
    NPlatform::ProcessUiEvents();
    NPlatform::PumpMessages();
    EXPECT_TRUE(log.IsGone(container));
}

} // namespace

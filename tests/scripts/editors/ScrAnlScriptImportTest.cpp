// The step list page's import of the steps of another script file, driven through the page's
// controls with a stand-in opener and scripted answers to the file question; and the room the
// list keeps under its 16-bit step count.
#include "ScrTestScriptOpener.h"
#include "StepsPageTestSupport.h"
#include "scripts/steps/ScrAnlGenerate.h"
#include "scripts/steps/ScrAnlRecordStart.h"

#include <filesystem>
#include <sstream>

namespace {

using NStepsPageTest::CStepsPageTest;
using NStepsPageTest::P;

constexpr UINT kPageWithoutImport = 60382;

struct SLine {
    std::u16string text;
    COLORREF colour;
    bool operator==(const SLine&) const = default;
};
std::ostream& operator<<(std::ostream& os, const SLine& line) {
    return os << CStr(line.text).GetNarrow() << " (" << line.colour << ")";
}

std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

std::unique_ptr<CScrAnlStep> ImportWait(double seconds) {
    auto step = std::make_unique<CScrAnlWaitStep>();
    step->m_mode = CScrAnlWaitStep::kSeconds;
    step->m_seconds = seconds;
    return step;
}
std::unique_ptr<CScrAnlStep> ImportComment(const char16_t* text) {
    auto step = std::make_unique<CScrAnlCommentStep>();
    step->m_text = CStr(text);
    return step;
}
std::unique_ptr<CScrAnlStep> ImportStore(const char16_t* name, std::initializer_list<int> variables) {
    auto step = std::make_unique<CScrAnlStoreRecording>();
    step->GetData().SetName(CStr(name));
    for (int v : variables)
        step->GetData().Select(v, true);
    return step;
}
std::unique_ptr<CScrAnlStep> ImportRecordStart(const char16_t* name) {
    auto step = std::make_unique<CScrAnlRecordStart>();
    step->GetData().SetName(CStr(name));
    step->GetData().Select(0, true);
    return step;
}
std::unique_ptr<CScrAnlStep> ImportRepeat(double count) {
    auto step = std::make_unique<CScrAnlRepeatStart>();
    step->m_count = count;
    return step;
}

using TSteps = std::function<void(CScrAnlScript&)>;

// Appends the steps, registering their recordings, as reading a list does.
void AddSteps(CScrAnlScript& list, std::vector<std::unique_ptr<CScrAnlStep>> steps) {
    for (auto& step : steps) {
        step->RegisterRecording(list.GetCollector());
        list.InsertAt(std::move(step), list.GetCount());
    }
}
template <class... T> std::vector<std::unique_ptr<CScrAnlStep>> Steps(T... steps) {
    std::vector<std::unique_ptr<CScrAnlStep>> out;
    (out.push_back(std::move(steps)), ...);
    return out;
}
TSteps Waits(int count) {
    return [count](CScrAnlScript& list) {
        for (int i = 0; i < count; ++i)
            AddSteps(list, Steps(ImportWait(1)));
    };
}

std::string StreamOf(CScrAnlScript& list) {
    std::ostringstream out;
    list.Write(out);
    return out.str();
}

enum class EFile { kScript, kUnreadable, kCancelled };

struct SImportCase {
    const char* name;
    TSteps before;
    int selected; // -1: the empty last line
    EFile file;
    TSteps imported;
    // What the list holds after: its type ids, or empty when nothing may change.
    std::vector<int> kinds;
    UINT message; // 0: none from the page
    bool selectorShown;
};

std::ostream& operator<<(std::ostream& os, const SImportCase& c) {
    return os << c.name;
}

class ScrAnlScriptImportTest : public CStepsPageTest, public ::testing::WithParamInterface<SImportCase> {
protected:
    std::vector<SLine> Lines() const {
        std::vector<SLine> lines;
        CMMFancyListField* field = page->GetListCtrl()->GetEmbeddedListField();
        for (int i = 0; i < LineCount(); ++i)
            lines.push_back({Line(i), field->GetItemColour(i)});
        return lines;
    }
    // The lines a freshly opened page shows for the list as it is now.
    std::vector<SLine> ExpectedLines() const {
        std::vector<SLine> lines;
        for (int i = 0; i < list.GetCount(); ++i) {
            const CScrAnlStep* step = list.StepAt(i);
            lines.push_back(
                {page->LineText(i).Value(), step->IsBlockStart() || step->IsBlockEnd() ? kBlue : kBlack});
        }
        lines.push_back({u"", kBlack});
        return lines;
    }
    std::string ScriptFile() const { return home.Path() + "/Imported.SVT"; }

    CScrTestScriptOpener opener;
    CScrTestFileDialog files;
};

TEST_P(ScrAnlScriptImportTest, ImportsTheStepsOfTheChosenFileOrChangesNothing) {
    const SImportCase& c = GetParam();
    if (c.before)
        c.before(list);
    if (c.imported) {
        CScrAnlScript source;
        c.imported(source);
        CScrTestScriptOpener::Write(ScriptFile(), source);
    } else if (c.file == EFile::kUnreadable) {
        std::ofstream(ScriptFile(), std::ios::binary) << "not a script";
    }
    files.answer = c.file == EFile::kCancelled ? u"" : Wide(ScriptFile());
    Open();
    page->Select(c.selected < 0 ? list.GetCount() : c.selected);
    view->SetModified(false);
    const std::string stream = StreamOf(list);
    const std::vector<SLine> linesBefore = Lines();
    ASSERT_TRUE(ButtonEnabled(P::kImport));

    NPlatform::SimulateClick(view->GetDlgItem(P::kImport));
    NPlatform::ProcessUiEvents();

    EXPECT_EQ(files.asked, c.selectorShown ? 1 : 0);
    if (c.selectorShown) {
        EXPECT_EQ(files.title, CStr(P::kImportTitle));
        EXPECT_EQ(files.okLabel, CStr(P::kImportOkLabel));
        EXPECT_EQ(files.mask, CStr(u"*.SVT"));
        EXPECT_FALSE(files.multiSelect);
    }
    // The opened document is closed whatever happened.
    EXPECT_EQ(opener.live, 0);
    EXPECT_EQ(opener.opened, c.selectorShown && c.file != EFile::kCancelled ? 1 : 0);
    if (c.message) {
        ASSERT_EQ(messages.texts.size(), 1u);
        if (c.message == P::kImportRecordingConflict)
            EXPECT_NE(messages.texts.front().Find(CStr(u"\"X\"")), -1) << messages.texts.front().GetNarrow();
        else
            EXPECT_EQ(messages.texts.front(), CStr(c.message));
    }
    if (c.kinds.empty()) {
        if (c.file == EFile::kUnreadable)
            EXPECT_EQ(messages.texts.size(), 1u) << "the file error";
        else if (!c.message)
            EXPECT_TRUE(messages.texts.empty());
        EXPECT_EQ(StreamOf(list), stream);
        EXPECT_EQ(Lines(), linesBefore);
        EXPECT_FALSE(view->IsModified());
        return;
    }
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_EQ(Kinds(), c.kinds);
    EXPECT_EQ(Lines(), ExpectedLines());
    EXPECT_TRUE(view->IsModified());
    // The list reads back as it stands, with each recording counted once per step.
    CScrAnlScript again;
    std::istringstream in(StreamOf(list));
    ASSERT_NE(again.Read(in), 0);
    ASSERT_EQ(again.GetCollector().GetCount(), list.GetCollector().GetCount());
    for (int i = 0; i < list.GetCollector().GetCount(); ++i) {
        const CScrNamedEntry* entry = list.GetCollector().GetAt(i);
        EXPECT_EQ(entry->GetRefCount(), again.GetCollector().Find(entry->GetName())->GetRefCount());
    }
}

const SImportCase kImportCases[] = {
    {"InsideARecordingBlock",
     [](CScrAnlScript& l) {
         auto start = ImportRecordStart(u"R");
         auto end = start->CreateEndStep();
         AddSteps(l, Steps(std::move(start), ImportWait(1), std::move(end)));
     },
     1,
     EFile::kScript,
     Waits(1),
     {},
     P::kImportInsideBlock,
     false},
    {"RecordingThatDiffers",
     [](CScrAnlScript& l) {
         AddSteps(l, Steps(ImportStore(u"X", {0, 3})));
     },
     -1,
     EFile::kScript,
     [](CScrAnlScript& s) { AddSteps(s, Steps(ImportWait(2), ImportStore(u"X", {0}))); },
     {},
     P::kImportRecordingConflict,
     true},
    {"BeforeTheSecondLine",
     [](CScrAnlScript& l) { AddSteps(l, Steps(ImportWait(1), ImportComment(u"REM b"))); },
     1,
     EFile::kScript,
     [](CScrAnlScript& s) {
         auto repeat = ImportRepeat(2);
         auto end = repeat->CreateEndStep();
         AddSteps(s, Steps(std::move(repeat), ImportStore(u"S", {4}), std::move(end)));
     },
     {CScrAnlStep::kWait, CScrAnlStep::kRepeatStart, CScrAnlStep::kStoreRecording, CScrAnlStep::kRepeatStop,
      CScrAnlStep::kComment},
     0,
     true},
    {"AppendedOnTheEmptyLine",
     Waits(2),
     -1,
     EFile::kScript,
     [](CScrAnlScript& s) { AddSteps(s, Steps(ImportComment(u"REM x"), ImportWait(4))); },
     {CScrAnlStep::kWait, CScrAnlStep::kWait, CScrAnlStep::kComment, CScrAnlStep::kWait},
     0,
     true},
    {"AFileThatDoesNotOpen", Waits(2), 1, EFile::kUnreadable, nullptr, {}, 0, true},
    {"SelectorCancelled", Waits(2), 0, EFile::kCancelled, nullptr, {}, 0, true},
    {"PastTheStepLimit", Waits(65000), -1, EFile::kScript, Waits(600), {}, P::kImportTooManySteps, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, ScrAnlScriptImportTest, ::testing::ValuesIn(kImportCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScrAnlScriptImportTest, ImportedRecordingsAreCountedOnceEachInTheList) {
    AddSteps(list, Steps(ImportStore(u"S", {4})));
    CScrAnlScript source;
    AddSteps(source, Steps(ImportStore(u"S", {4}), ImportStore(u"T", {1})));
    CScrTestScriptOpener::Write(ScriptFile(), source);
    files.answer = Wide(ScriptFile());
    Open();
    page->Select(0);
    ASSERT_TRUE(page->Import());
    EXPECT_EQ(list.GetCollector().Find(CStr(u"S"))->GetRefCount(), 2);
    EXPECT_EQ(list.GetCollector().Find(CStr(u"T"))->GetRefCount(), 1);
    EXPECT_EQ(opener.lastVariant, 0);
    EXPECT_EQ(page->GetSelection(), 0);
    // The file is released: it can be replaced at once.
    std::filesystem::remove(ScriptFile());
    EXPECT_FALSE(std::filesystem::exists(ScriptFile()));
}

using ScrAnlScriptImportButtonTest = CStepsPageTest;

TEST_F(ScrAnlScriptImportButtonTest, ImportIsOfferedOnlyOnAnEditablePageWithAnOpener) {
    {
        Open();
        EXPECT_FALSE(ButtonEnabled(P::kImport)) << "no opener";
        EXPECT_FALSE(page->Import());
        frame->DestroyWindow();
        frame = nullptr;
    }
    CScrTestScriptOpener opener;
    CScrTestFileDialog files;
    {
        Open(false);
        EXPECT_FALSE(ButtonEnabled(P::kImport)) << "for viewing";
        EXPECT_FALSE(page->Import());
        frame->DestroyWindow();
        frame = nullptr;
    }
    {
        Open(true, kPageWithoutImport);
        EXPECT_EQ(view->GetDlgItem(P::kImport), nullptr);
        EXPECT_TRUE(ButtonEnabled(P::kInsert));
        page->Select(0);
        EXPECT_EQ(files.asked, 0);
    }
    EXPECT_EQ(opener.opened, 0);
}

// The list's count is 16-bit: inserts that would pass it are refused whole and silently.
using ScrAnlScriptRoomTest = CStepsPageTest;

TEST_F(ScrAnlScriptRoomTest, InsertKeepsABlockWholeAndDuplicateStopsAtTheLimit) {
    Waits(CScrAnlScript::kMaxSteps - 1)(list);
    Open();
    page->Select(list.GetCount());
    ChooseKind(CStr(30229u)); // repeat
    EXPECT_FALSE(page->Insert());
    EXPECT_EQ(list.GetCount(), CScrAnlScript::kMaxSteps - 1);
    EXPECT_FALSE(view->IsModified());
    ChooseKind(CStr(30222u)); // wait
    runner.AnswerDialog(IDOK);
    EXPECT_TRUE(page->Insert());
    EXPECT_EQ(list.GetCount(), CScrAnlScript::kMaxSteps);
    EXPECT_EQ(LineCount(), CScrAnlScript::kMaxSteps + 1);
    page->Select(0);
    EXPECT_FALSE(page->DuplicateSelected());
    EXPECT_EQ(list.GetCount(), CScrAnlScript::kMaxSteps);
    EXPECT_TRUE(messages.texts.empty());
}

} // namespace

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

constexpr UINT kImportlessPageTemplate = 60382;

// One line of the list as shown; the colour is compared too because it marks the block steps.
struct SImportLine {
    std::u16string text;
    COLORREF colour;
    bool operator==(const SImportLine&) const = default;
};
std::ostream& operator<<(std::ostream& os, const SImportLine& line) {
    return os << CStr(line.text).GetNarrow() << " (" << line.colour << ")";
}

std::u16string ImportWide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

constexpr COLORREF kImportBlockBlue = RGB(0, 0, 255);
constexpr COLORREF kImportStepBlack = RGB(0, 0, 0);

std::unique_ptr<CScrAnlStep> ImportWait(double seconds) {
    return NScriptTest::WaitSeconds(seconds);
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

using TImportSteps = std::function<void(CScrAnlScript&)>;

// Appends the steps, registering their recordings, as reading a list does.
void AddImportSteps(CScrAnlScript& list, std::vector<std::unique_ptr<CScrAnlStep>> steps) {
    for (auto& step : steps) {
        // Registered before the move, since step is null afterwards. Each call adds one use of the
        // recording's name, also when an earlier step already has the same one.
        step->RegisterRecording(list.GetCollector());
        list.InsertAt(std::move(step), list.GetCount());
    }
}
// Steps are held by move-only pointers, which an initializer list could not hand over; the comma
// fold moves them into the vector one at a time, from left to right.
template <class... T> std::vector<std::unique_ptr<CScrAnlStep>> ImportSteps(T... steps) {
    std::vector<std::unique_ptr<CScrAnlStep>> out;
    (out.push_back(std::move(steps)), ...);
    return out;
}
// Gives back a function rather than steps, so that the constant case table can hold the recipe and
// each run builds its own steps.
TImportSteps ImportWaits(int count) {
    return [count](CScrAnlScript& list) {
        for (int i = 0; i < count; ++i)
            AddImportSteps(list, ImportSteps(ImportWait(1)));
    };
}

std::string ImportListStream(CScrAnlScript& list) {
    std::ostringstream out;
    list.Write(out);
    return out.str();
}

enum class EImportFile { kScript, kUnreadable, kCancelled };

// One import: the list before, the selected line, the file and the outcome. A null before adds
// nothing to the list, and a null imported writes no script.
struct SImportCase {
    const char* name;
    TImportSteps before;
    int selected; // -1: the empty last line
    EImportFile file;
    TImportSteps imported;
    // What the list holds after: its type ids, or empty when nothing may change.
    std::vector<int> kinds;
    UINT message; // 0: none from the page
    // False when the page refuses before asking for a file.
    bool selectorShown;
};

std::ostream& operator<<(std::ostream& os, const SImportCase& c) {
    return os << c.name;
}

class ScrAnlScriptImportTest : public CStepsPageTest, public ::testing::WithParamInterface<SImportCase> {
protected:
    std::vector<SImportLine> Lines() const {
        std::vector<SImportLine> lines;
        CMMFancyListField* field = page->GetListCtrl()->GetEmbeddedListField();
        for (int i = 0; i < LineCount(); ++i)
            lines.push_back({Line(i), field->GetItemColour(i)});
        return lines;
    }
    // The lines a freshly opened page shows for the list as it is now.
    std::vector<SImportLine> ExpectedLines() const {
        // Built from the steps and not from the drawn field, so a line the import failed to add,
        // move or colour shows up as a difference. Block starts and ends are blue, and an empty
        // black line closes the list.
        std::vector<SImportLine> lines;
        for (int i = 0; i < list.GetCount(); ++i) {
            const CScrAnlStep* step = list.StepAt(i);
            lines.push_back({page->LineText(i).Value(), step->IsBlockStart() || step->IsBlockEnd()
                                                            ? kImportBlockBlue
                                                            : kImportStepBlack});
        }
        lines.push_back({u"", kImportStepBlack});
        return lines;
    }
    std::string ScriptFile() const { return home.Path() + "/Imported.SVT"; }

    CScrTestScriptOpener opener;
    CScrTestFileDialog files;
};

// Runs one case end to end: fill the list and the file, open the page, click Import, then compare
// with snapshots taken just before the click. Empty kinds demand that stream, lines and modified
// flag are all unchanged; otherwise the new steps, the drawn lines and the recording counts are
// checked.
TEST_P(ScrAnlScriptImportTest, ImportsTheStepsOfTheChosenFileOrChangesNothing) {
    const SImportCase& c = GetParam();
    if (c.before)
        c.before(list);
    if (c.imported) {
        CScrAnlScript source;
        c.imported(source);
        CScrTestScriptOpener::Write(ScriptFile(), source);
    } else if (c.file == EImportFile::kUnreadable) {
        std::ofstream(ScriptFile(), std::ios::binary) << "not a script";
    }
    // An empty answer stands for a cancelled file question.
    files.answer = c.file == EImportFile::kCancelled ? u"" : ImportWide(ScriptFile());
    Open();
    page->Select(c.selected < 0 ? list.GetCount() : c.selected);
    // Cleared after opening and selecting, so that a flag found set later comes from the import.
    view->SetModified(false);
    const std::string stream = ImportListStream(list);
    const std::vector<SImportLine> linesBefore = Lines();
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
    // A file that turns out unreadable counts as opened once too; a refusal ahead of the question
    // or a cancel leaves the opener unused.
    EXPECT_EQ(opener.opened, c.selectorShown && c.file != EImportFile::kCancelled ? 1 : 0);
    if (c.message) {
        ASSERT_EQ(messages.texts.size(), 1u);
        EXPECT_FALSE(messages.texts.front().IsEmpty()) << "string " << c.message;
        // The conflict text has the recording's name put into it, so the quoted name is looked for
        // instead of comparing with the bare string.
        if (c.message == P::kImportRecordingConflict) {
            EXPECT_NE(messages.texts.front().Find(CStr(u"\"X\"")), -1) << messages.texts.front().GetNarrow();
        } else {
            EXPECT_EQ(messages.texts.front(), CStr(c.message));
        }
    }
    if (c.kinds.empty()) {
        // The case's message is 0 here, as the text does not come from the page, yet exactly one
        // must be shown.
        if (c.file == EImportFile::kUnreadable) {
            EXPECT_EQ(messages.texts.size(), 1u) << "the file error";
        } else if (!c.message) {
            EXPECT_TRUE(messages.texts.empty());
        }
        EXPECT_EQ(ImportListStream(list), stream);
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
    // Reading registers each step's recording afresh, so the counts in the copy are the ones to
    // compare with; an import that registered a step twice or not at all would differ.
    std::istringstream in(ImportListStream(list));
    ASSERT_NE(again.Read(in), 0);
    ASSERT_EQ(again.GetCollector().GetCount(), list.GetCollector().GetCount());
    for (int i = 0; i < list.GetCollector().GetCount(); ++i) {
        const CScrNamedEntry* entry = list.GetCollector().GetAt(i);
        EXPECT_EQ(entry->GetRefCount(), again.GetCollector().Find(entry->GetName())->GetRefCount());
    }
}

// Cases that must change nothing leave kinds empty. In PastTheStepLimit, 65000 steps and 600 more
// make 65600, above 65535, the largest 16-bit count, so none of the 600 is taken.
const SImportCase kImportCases[] = {
    {"InsideARecordingBlock",
     [](CScrAnlScript& l) {
         auto start = ImportRecordStart(u"R");
         auto end = start->CreateEndStep();
         AddImportSteps(l, ImportSteps(std::move(start), ImportWait(1), std::move(end)));
     },
     1,
     EImportFile::kScript,
     ImportWaits(1),
     {},
     P::kImportInsideBlock,
     false},
    {"RecordingThatDiffers",
     [](CScrAnlScript& l) {
         // X selects variables 0 and 3 here but only 0 in the file. One name cannot stand for both
         // selections, so the whole import is refused, its unrelated wait included.
         AddImportSteps(l, ImportSteps(ImportStore(u"X", {0, 3})));
     },
     -1,
     EImportFile::kScript,
     [](CScrAnlScript& s) { AddImportSteps(s, ImportSteps(ImportWait(2), ImportStore(u"X", {0}))); },
     {},
     P::kImportRecordingConflict,
     true},
    {"BeforeTheSecondLine",
     [](CScrAnlScript& l) { AddImportSteps(l, ImportSteps(ImportWait(1), ImportComment(u"REM b"))); },
     1,
     EImportFile::kScript,
     [](CScrAnlScript& s) {
         auto repeat = ImportRepeat(2);
         auto end = repeat->CreateEndStep();
         AddImportSteps(s, ImportSteps(std::move(repeat), ImportStore(u"S", {4}), std::move(end)));
     },
     {CScrAnlStep::kWait, CScrAnlStep::kRepeatStart, CScrAnlStep::kStoreRecording, CScrAnlStep::kRepeatStop,
      CScrAnlStep::kComment},
     0,
     true},
    {"AppendedOnTheEmptyLine",
     ImportWaits(2),
     -1,
     EImportFile::kScript,
     [](CScrAnlScript& s) { AddImportSteps(s, ImportSteps(ImportComment(u"REM x"), ImportWait(4))); },
     {CScrAnlStep::kWait, CScrAnlStep::kWait, CScrAnlStep::kComment, CScrAnlStep::kWait},
     0,
     true},
    {"AFileThatDoesNotOpen", ImportWaits(2), 1, EImportFile::kUnreadable, nullptr, {}, 0, true},
    {"AScriptWithoutSteps", ImportWaits(2), 0, EImportFile::kScript, [](CScrAnlScript&) {}, {}, 0, true},
    {"SelectorCancelled", ImportWaits(2), 0, EImportFile::kCancelled, nullptr, {}, 0, true},
    {"PastTheStepLimit",
     ImportWaits(65000),
     -1,
     EImportFile::kScript,
     ImportWaits(600),
     {},
     P::kImportTooManySteps,
     true},
};

// Case names become part of the test names, so they must be unique and made of letters, digits and
// underscores only.
INSTANTIATE_TEST_SUITE_P(Cases, ScrAnlScriptImportTest, ::testing::ValuesIn(kImportCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A plain TEST_F on the parameterised fixture, so GetParam must not be called here. S has the same
// variables in list and file and raises no conflict: its count goes from 1 to 2, while T comes in
// with 1.
TEST_F(ScrAnlScriptImportTest, ImportedRecordingsAreCountedOnceEachInTheList) {
    AddImportSteps(list, ImportSteps(ImportStore(u"S", {4})));
    CScrAnlScript source;
    AddImportSteps(source, ImportSteps(ImportStore(u"S", {4}), ImportStore(u"T", {1})));
    CScrTestScriptOpener::Write(ScriptFile(), source);
    files.answer = ImportWide(ScriptFile());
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

// Three openings, each lacking one condition: no opener, a page for viewing, a template without
// the button. In the first two, Import called directly must refuse as well, not just show a
// disabled button.
TEST_F(ScrAnlScriptImportButtonTest, ImportIsOfferedOnlyOnAnEditablePageWithAnOpener) {
    {
        Open();
        EXPECT_FALSE(ButtonEnabled(P::kImport)) << "no opener";
        EXPECT_FALSE(page->Import());
        frame->DestroyWindow();
        frame = nullptr;
    }
    // From here an opener exists, so what disables the button next is the viewing mode alone.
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
        Open(true, kImportlessPageTemplate);
        EXPECT_EQ(view->GetDlgItem(P::kImport), nullptr);
        EXPECT_TRUE(ButtonEnabled(P::kInsert));
        page->Select(0);
        EXPECT_EQ(files.asked, 0);
    }
    EXPECT_EQ(opener.opened, 0);
}

// The list's count is 16-bit: inserts that would pass it are refused whole and silently.
using ScrAnlScriptRoomTest = CStepsPageTest;

// The list starts with room for one step. A repeat needs two, its start and its end, so it is
// refused and the view stays unmodified; a wait then takes the last place.
TEST_F(ScrAnlScriptRoomTest, InsertKeepsABlockWholeAndDuplicateStopsAtTheLimit) {
    ImportWaits(CScrAnlScript::kMaxSteps - 1)(list);
    Open();
    page->Select(list.GetCount());
    ChooseKind(CStr(30229u)); // repeat
    EXPECT_FALSE(page->Insert());
    EXPECT_EQ(list.GetCount(), CScrAnlScript::kMaxSteps - 1);
    EXPECT_FALSE(view->IsModified());
    ChooseKind(CStr(30222u)); // wait
    // The answer is queued ahead, as Insert runs the wait's editor before it returns.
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

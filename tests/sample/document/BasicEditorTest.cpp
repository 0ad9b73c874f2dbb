// The basic views of the sample, default-sample and method windows in the running program: the
// status rules of their fields, reading another sample file, the sample log and the numbering
// fields.
#include "tests/sample/document/SampleAppFixture.h"

#include "core/catalogue/FileSubsystem.h"
#include "forms/files/MethodCombo.h"
#include "sample/conditions/T2AnalysisCond.h"
#include "sample/document/HgPoroBasicSampleEditor.h"
#include "sample/document/SampleDocumentActions.h"
#include "sample/info/T2SampleInfo.h"
#include "sample/log/SampleLog.h"
#include "sample/log/SampleLogEntryDlg.h"
#include "sample/measured/T2PenetrometerProp.h"
#include "sample/report/T2ReportOptions.h"
#include "tests/core/CatalogueTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using namespace NSampleAppTest;

constexpr WORD kConditionsType = 627;

// A sample whose read from another file fails after its information was replaced, as a file
// that breaks off halfway does.
class CHalfwayFailingSample : public CT2Sample {
public:
    using CT2Sample::CT2Sample;
    // Changes three parts, the sample information, the analysis conditions and the numbering,
    // before it reports failure. The results of both reads are dropped because the answer is false
    // either way; the caller has to put all three parts back.
    bool ImportFromFile(const CFileSpec& spec, int /*mode*/) override {
        GetT2SampleInfo()->ReadFromFile(spec, HUB_READ);
        GetAnalysisCond()->ReadFromFile(spec, HUB_READ);
        // Moves the numbering away from its stored value, so a rollback that restores the two
        // parts read above but forgets the ID control still shows up in DocumentBytes.
        GetIdControl().SetSequence(GetIdControl().GetSequence() + 7);
        return false;
    }
};

class BasicEditorTest : public CSampleAppFixture {
protected:
    // Gives null both for a null window and for a window whose current page is of another class,
    // so one ASSERT_NE in the test covers both cases.
    CHgPoroBasicSampleEditor* BasicPage(CContainer* window) {
        return window ? dynamic_cast<CHgPoroBasicSampleEditor*>(window->GetCurrentPage()) : nullptr;
    }
    // Every part a read from another file replaces, as stored.
    static std::string DocumentBytes(CT2Sample& sample) {
        std::ostringstream os(std::ios::binary);
        // The casts give the list one element type. The order is fixed, so the strings of two
        // calls on one sample can be compared directly. The sample log is not among the parts, so
        // a change to it goes unnoticed here.
        for (CCoordSubset* part : {static_cast<CCoordSubset*>(sample.GetT2SampleInfo()),
                                   static_cast<CCoordSubset*>(sample.GetMaterialProp()),
                                   static_cast<CCoordSubset*>(sample.GetPenetrometerProp()),
                                   static_cast<CCoordSubset*>(sample.GetAnalysisCond()),
                                   static_cast<CCoordSubset*>(sample.GetReportOptions()),
                                   static_cast<CCoordSubset*>(&sample.GetIdControl())})
            part->Write(os);
        return os.str();
    }
    // A saved sample whose identification text 1 is the text.
    std::string WriteSample(const std::string& name, const std::u16string& text) {
        // The path comes back even when the sample could not be created; the failed expectation
        // marks the test, which then runs on. The sample goes out of scope on return, so the
        // caller can read the file afterwards.
        const std::string path = DataFolder() + "/" + name;
        auto sample = CreateT2Sample(CFileSpec(CStr(NPlatform::Utf8ToUtf16(path))), HUB_EXCLUSIVE);
        EXPECT_TRUE(sample && sample->IsBound());
        if (!sample)
            return path;
        sample->GetT2SampleInfo()->SetIdentText(1, CStr(text));
        sample->GetT2SampleInfo()->EditNotes() = CStr(u"Notes of " + text);
        // The 33 is a marker: the import test looks for it to tell that the conditions came from
        // this file.
        sample->GetAnalysisCond()->m_lpEquil.m_interval.SetValue(33);
        EXPECT_TRUE(sample->WriteToFile(CFileSpec::NullSpec()));
        return path;
    }
    // A file named like a sample that holds no sample at all.
    std::string WriteNotASample(const std::string& name) {
        const std::string path = DataFolder() + "/" + name;
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the path is returned.
        std::ofstream(path, std::ios::binary) << "not a sample file";
        return path;
    }
};

TEST_F(BasicEditorTest, ImportButtonAndStatusFieldsFollowTheSampleStatus) {
    CContainer* window = NewSampleWindow();
    CHgPoroBasicSampleEditor* page = BasicPage(window);
    ASSERT_NE(page, nullptr);
    CT2Sample* sample = SampleOf(window);
    // A bit set in a field's mask disables the field in that status. A sample without data has bit
    // 8: 14 = 8+4+2 holds it, so the assembly mass is disabled, while 54 = 32+16+4+2 and 39 =
    // 32+4+2+1 do not, so import and method stay enabled, as in the first row.
    struct SCase {
        WORD status;
        bool import;
        bool method;
        bool assembly;
    };
    // Mask 54 on 1200, 39 on the method combo, 14 on the basic view's assembly mass.
    const SCase cases[] = {
        {SAMPLE_NO_DATA, true, true, false},        {SAMPLE_LOW_PRESSURE_DATA, false, true, true},
        {SAMPLE_ANALYSING, false, false, false},    {SAMPLE_HIGH_PRESSURE_DATA, false, false, true},
        {SAMPLE_ENTERED_DATA, false, false, false},
    };
    // All rows run in one window, so a field must also recover from the row before: the assembly
    // mass goes off, on, off, on, off.
    for (const SCase& c : cases) {
        sample->SetStatus(c.status);
        NPlatform::ProcessUiEvents();
        EXPECT_EQ(page->GetMode(), c.status);
        EXPECT_EQ(Enabled(*page, CHgPoroBasicSampleEditor::kImportButton), c.import) << c.status;
        EXPECT_EQ(Enabled(*page, CHgPoroBasicSampleEditor::kMethodCombo), c.method) << c.status;
        EXPECT_EQ(Enabled(*page, 1102), c.assembly) << c.status;
        // A refresh does not undo the status rules.
        page->RefreshAll();
        EXPECT_EQ(Enabled(*page, CHgPoroBasicSampleEditor::kImportButton), c.import) << c.status;
    }
    sample->SetStatus(SAMPLE_NO_DATA);
}

TEST_F(BasicEditorTest, CancellingTheImportSelectorChangesNothing) {
    CContainer* window = NewSampleWindow();
    CHgPoroBasicSampleEditor* page = BasicPage(window);
    ASSERT_NE(page, nullptr);
    CT2Sample* sample = SampleOf(window);
    // Cleared so that a modified window at the end can only come from the import button.
    window->SetModified(false);
    const std::string before = DocumentBytes(*sample);
    files.Cancel();
    Click(*page, CHgPoroBasicSampleEditor::kImportButton);
    // Shows that the button did open the selector; without this a dead button would pass the two
    // checks below.
    EXPECT_EQ(files.Runs().size(), 1u);
    EXPECT_FALSE(window->IsModified());
    EXPECT_TRUE(DocumentBytes(*sample) == before);
}

TEST_F(BasicEditorTest, AReadThatFailsHalfwayLeavesTheDocumentByteForByteAsItWas) {
    const std::string source = WriteSample("SOURCE.SMP", u"Half read");
    const CFileSpec spec(CStr(NPlatform::Utf8ToUtf16(DataFolder() + "/HALF.SMP")));
    CHalfwayFailingSample sample(GetFileCatalogue(), spec, HUB_EXCLUSIVE);
    sample.CompleteOpen(true);
    ASSERT_TRUE(sample.IsComplete());
    // Set after the open and not saved by this test, so a rollback that merely reread HALF.SMP
    // would lose it.
    sample.GetT2SampleInfo()->SetIdentText(1, CStr(u"Kept"));
    const std::string before = DocumentBytes(sample);
    const CFileSpec from(CStr(NPlatform::Utf8ToUtf16(source)));
    EXPECT_FALSE(ImportSampleParts(sample, from));
    EXPECT_TRUE(DocumentBytes(sample) == before);
    EXPECT_EQ(sample.GetT2SampleInfo()->GetIdentText(1), CStr(u"Kept"));
    EXPECT_TRUE(messages->SawText(CStr(u"SOURCE.SMP")));
    // Without this the message of the first failure would satisfy the second SawText. The snapshot
    // is still valid for the second call because the first one left the bytes unchanged.
    messages->shown.clear();
    EXPECT_FALSE(ApplyMethodToSample(sample, from, false));
    EXPECT_TRUE(DocumentBytes(sample) == before);
    EXPECT_TRUE(messages->SawText(CStr(u"SOURCE.SMP")));
}

TEST_F(BasicEditorTest, ImportReadsAnotherSampleAndAnUnreadableFileLeavesTheDocumentAsItWas) {
    const std::string good = WriteSample("GOOD.SMP", u"Read from a file");
    const std::string bad = WriteNotASample("BAD.SMP");
    CContainer* window = NewSampleWindow();
    CHgPoroBasicSampleEditor* page = BasicPage(window);
    ASSERT_NE(page, nullptr);
    CT2Sample* sample = SampleOf(window);
    // Type moves on to 1110 after typing, unlike TypeInto, which leaves the focus in the field.
    // The text must be in the sample before the snapshot below is taken.
    Type(*page, 1012, u"Typed here", 1110);
    window->SetModified(false);

    // A file that fails halfway: the document byte for byte as it was, unmodified, the file named.
    const std::string before = DocumentBytes(*sample);
    files.Choose({NPlatform::Utf8ToUtf16(bad)});
    Click(*page, CHgPoroBasicSampleEditor::kImportButton);
    EXPECT_TRUE(DocumentBytes(*sample) == before);
    EXPECT_FALSE(window->IsModified());
    EXPECT_EQ(ControlText(*page, 1012), u"Typed here");
    EXPECT_TRUE(messages->SawText(CStr(u"BAD.SMP")));

    // The same window then takes the good file, so the failed read must not have left anything
    // that blocks the next one.
    files.Choose({NPlatform::Utf8ToUtf16(good)});
    Click(*page, CHgPoroBasicSampleEditor::kImportButton);

    // The other sample's settings and notes, not its Sample ID: the sample keeps its own.
    EXPECT_EQ(sample->GetT2SampleInfo()->GetNotes(), CStr(u"Notes of Read from a file"));
    EXPECT_EQ(sample->GetAnalysisCond()->m_lpEquil.m_interval.GetValue(), 33);
    // WriteSample stored "Read from a file" as this text, so an import that copied the Sample ID
    // would fail here.
    EXPECT_EQ(sample->GetT2SampleInfo()->GetIdentText(1), CStr(u"Typed here"));
    EXPECT_EQ(ControlText(*page, 1012), u"Typed here");
    EXPECT_TRUE(window->IsModified());
}

TEST_F(BasicEditorTest, LogEntriesAreAddedOnlyForAConfirmedText) {
    CContainer* window = NewSampleWindow();
    CHgPoroBasicSampleEditor* page = BasicPage(window);
    ASSERT_NE(page, nullptr);
    CT2Sample* sample = SampleOf(window);
    const std::shared_ptr<CSampleLog> log = sample->GetSampleLog();
    ASSERT_NE(log, nullptr);
    // Counted rather than taken as zero, since a new sample's log may already hold entries.
    const std::size_t entries = log->GetItems().size();
    window->SetModified(false);

    struct SCase {
        std::u16string text;
        INT_PTR button;
        bool added;
    };
    // The row that adds an entry must stay last: it leaves the window modified, and the flag is
    // not cleared between rows, so a row expecting no change after it would fail.
    const SCase cases[] = {
        {u"", IDOK, false}, {u"Dried at 110 C", IDCANCEL, false}, {u"Dried at 110 C", IDOK, true}};
    std::size_t expected = entries;
    for (const SCase& c : cases) {
        // Registered before the click because the dialog runs inside it. That also keeps the
        // captured reference to the row valid.
        runner.OnNextDialog([&c](CDialog& dialog) -> INT_PTR {
            NPlatform::ActivateForTest(&dialog);
            TypeInto(dialog, CSampleLogEntryDlg::kText, c.text);
            if (c.added)
                Snapshot(dialog, "sample_log_entry_dialog.png");
            Click(dialog, static_cast<int>(c.button));
            return c.button;
        });
        Click(*page, CHgPoroBasicSampleEditor::kLogButton);
        expected += c.added ? 1 : 0;
        EXPECT_EQ(log->GetItems().size(), expected);
        EXPECT_EQ(window->IsModified(), c.added);
    }
    ASSERT_FALSE(log->GetItems().empty());
    // Searches instead of comparing, so the entry may hold more than the typed text; Find gives a
    // negative value when the text is absent.
    EXPECT_GE(log->GetItems().back().GetText().Find(CStr(u"Dried at 110 C")), 0);
    ASSERT_FALSE(runner.Dialogs().empty());
    // The handler answers whichever dialog comes up, so this confirms that the last one was the
    // log entry dialog.
    EXPECT_EQ(runner.Dialogs().back(), CSampleLogEntryDlg::kTemplate);
}

} // namespace

/*
 * Drives sample file operations directly on documents in a test folder, with no program window.
 * Each test makes its files through the fixture, runs one operation, then looks at what was
 * written, shown as a message or handed to the report sender. A document holds its file until it
 * is destroyed, so the tests release one before they open the same file again. Reports go to a
 * recording sender that is in place only while its scope object lives, so the scope comes before
 * the call that reports.
 */
#include "core/catalogue/SubsetFactory.h"
#include "core/storage/FAttrGroup.h"
#include "core/storage/SubsetOptions.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTextData.h"
#include "reportsys/model/ReportTypeData.h"
#include "sample/base/SampleBaseStrings.h"
#include "sample/conditions/T2AnalysisCond.h"
#include "sample/document/FileFamilies.h"
#include "sample/document/T2Sample.h"
#include "sample/info/T2SampleInfo.h"
#include "sample/measured/MeasuredStrings.h"
#include "sample/measured/T2CollectedData.h"
#include "sample/measured/T2PenetrometerProp.h"
#include "tests/core/CatalogueTestSupport.h"
#include "tests/core/ContainerCheck.h"

#include <boost/format.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

using NCatalogueTest::Text;

// Title and page count are copied out of the model, and the model itself is kept so that a test
// can walk its pages after the sending call has returned.
struct SSentReport {
    CStr title;
    std::size_t pages = 0;
    CReportDest destination;
    CStr source;
    std::shared_ptr<CReportModel> model;
};

// Stands in for the report frame: keeps what it was sent.
class CReportSenderScope {
public:
    // The installed function captures this object, so the object must stay where it is until its
    // destructor has taken the function out again.
    CReportSenderScope()
        : m_previous(SetSampleReportSender([this](std::unique_ptr<CReportModel> model,
                                                  const CReportDest& destination, const CFileSpec& source) {
              // Title and page count are read while the pointer still owns the model; the
              // push_back below moves it away.
              const CStr title = model->GetTitle();
              const std::size_t pages = model->GetReportTypes().size();
              sent.push_back({title, pages, destination, source.GetPath(), std::move(model)});
              return true;
          })) {}
    ~CReportSenderScope() { SetSampleReportSender(std::move(m_previous)); }

    // Declared before m_previous, whose initialiser installs the sender: the list thus exists
    // before a report can arrive.
    std::vector<SSentReport> sent;

private:
    SampleReportSender m_previous;
};

class SampleFileOpsTest : public NCatalogueTest::CCatalogueTest {
protected:
    // The families and the blank opener are process-wide: what the other tests of this program
    // find is put back afterwards.
    SampleFileOpsTest() : m_context(GetCurrentSubsetOptions()) {
        // The initialiser list has already kept the earlier options in m_context, so these
        // registrations can be undone by the destructor.
        RegisterFileFamilies(Text("T410"));
        RegisterT2DocumentFactories();
    }
    ~SampleFileOpsTest() override {
        RestoreCurrentSubsetOptions(m_context);
        CT2PenetrometerProp::SetBlankSampleOpener(nullptr);
    }

    // The returned sample still has its file open exclusively; a test that opens the file again
    // must destroy the sample first. The write is checked with EXPECT because the ASSERT macros
    // cannot be used in a function that returns a value.
    std::unique_ptr<CT2Sample> NewSample(const std::string& name) {
        auto sample = CreateT2Sample(Spec(name), HUB_EXCLUSIVE);
        sample->SetDefaults();
        EXPECT_TRUE(sample->WriteToFile(CFileSpec::NullSpec()));
        return sample;
    }
    // One byte is enough, as the numbering test needs only a file that exists under the name. The
    // temporary stream closes it at the end of the statement.
    void Touch(const std::string& name) { std::ofstream(PathOf(name)) << "x"; }

private:
    std::shared_ptr<CSubsetOptions> m_context;
};

TEST_F(SampleFileOpsTest, NumberingSkipsNamesThatExist) {
    // Numbers come from a document that keeps its numbering: a method.
    auto numbering = CreateHgPoroMethod(Spec("num.MTH"), HUB_EXCLUSIVE, false);
    numbering->SetDefaults();
    ASSERT_TRUE(numbering->WriteToFile(CFileSpec::NullSpec()));
    NewSampleIDControl& ids = numbering->GetIdControl();
    ids.SetMask(Text("~~~"));
    ids.SetIDTemplate(Text("S-$"));
    ids.SetSequence(1);
    Touch("S-001.smp");
    Touch("S-002.smp");
    CFileSpec spec = Spec("placeholder.smp");
    // S-001 and S-002 are on disk, so S-003 is the first free name and 3 is returned.
    EXPECT_EQ(OpenSubsetFile(spec, numbering.get(), numbering.get()), 3u);
    EXPECT_EQ(spec.GetFileName(), Text("S-003.smp"));
    // Only the file name in the spec is replaced; the folder stays the one the caller gave.
    EXPECT_EQ(spec.GetFolder(), Spec("x.smp").GetFolder());
    // The advanced number is in the numbering sample's file.
    numbering.reset();
    EXPECT_EQ(NContainerCheck::CheckContainerFile(PathOf("num.MTH")), "");
    // The stored sequence is the number just given out, 3, not the next one.
    EXPECT_EQ(CreateHgPoroMethod(Spec("num.MTH"), HUB_READ, true)->GetIdControl().GetSequence(), 3u);

    // A free first name takes no number.
    auto other = NewSample("other.smp");
    other->GetIdControl().SetIDTemplate(Text("T-$"));
    CFileSpec free = Spec("placeholder.smp");
    EXPECT_EQ(OpenSubsetFile(free, other.get(), other.get()), 0u);
    // Building the ID again after the call gives the same name, which shows that the sequence did
    // not move.
    EXPECT_EQ(free.GetName(), other->GetIdControl().BuildSampleID(Text("T-$")));
}

TEST_F(SampleFileOpsTest, ReportingDeletesTheSampleOnEveryPath) {
    CReportSenderScope sender;
    {
        // Destroyed at once: only the file is wanted, free to be opened for reading below.
        auto sample = NewSample("r.smp");
        sample.reset();
    }
    // The sample is handed over as a temporary, so the file can only be closed by the call itself.
    // Without data it yields a message and no report.
    ReportSampleFile(CreateT2Sample(Spec("r.smp"), HUB_READ), 0, true);
    EXPECT_FALSE(IsOpen("r.smp"));
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(messages.shown.back().second, CStr(FormatFromResource(kIdsNothingToReport) % Text("r.smp")));
    EXPECT_TRUE(sender.sent.empty());

    // A file that holds no sample is named and closed again.
    {
        CT2AnalysisCond conditions(&catalogue, Spec("c.anc"), HUB_EXCLUSIVE);
        ASSERT_TRUE(conditions.WriteToFile(CFileSpec::NullSpec()));
    }
    // Emptied so that the last message looked at below can only come from this call.
    messages.shown.clear();
    OpenSampleFileAndApply(Spec("c.anc"), 0, true);
    EXPECT_FALSE(IsOpen("c.anc"));
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(messages.shown.back().second, CStr(FormatFromResource(kIdsNotASample) % Text("c.anc")));
}

TEST_F(SampleFileOpsTest, SummaryReportGoesToItsDestination) {
    CReportSenderScope sender;
    auto sample = NewSample("sum.smp");
    sample->SendSummaryReport(2, 0);
    ASSERT_EQ(sender.sent.size(), 1u);
    EXPECT_GE(sender.sent[0].title.Find(Text("sum.smp")), 0);
    EXPECT_EQ(sender.sent[0].pages, 1u);
    // A numbered destination is a report file beside the sample, under its name.
    EXPECT_EQ(sender.sent[0].destination.GetDestination(), kDestFile);
    // The path handed over is still the pattern *.REP, in the folder of the sample.
    EXPECT_EQ(sender.sent[0].destination.GetFileSpec().GetPath(), Spec("*.REP").GetPath());
    EXPECT_EQ(sender.sent[0].destination.GetFileType(), kExportRep);
    EXPECT_EQ(sender.sent[0].source, Spec("sum.smp").GetPath());
}

// The texts of the first column of every table on the page whose caption starts with the text.
std::vector<CStr> ColumnTexts(const CReportTypeData& page, const CStr& captionStart) {
    std::vector<CStr> texts;
    for (const CReportItemEntry& entry : page.GetItems()) {
        const auto* table = dynamic_cast<const CReportTableData*>(entry.GetItem());
        // For an item that is not a table the null pointer ends this loop before its first pass.
        for (int c = 0; table && c < table->GetColumnCount(); ++c) {
            STableColumnInfo* column = table->GetColumn(c);
            // Find must give exactly 0: a caption that holds the text further on, or not at all,
            // is passed over.
            if (column == nullptr || column->caption.Find(captionStart) != 0)
                continue;
            for (int row = 0; row < column->column->GetValueCount(); ++row)
                texts.push_back(column->GetCellText(row));
        }
    }
    return texts;
}

TEST_F(SampleFileOpsTest, RunEndSummaryHoldsEveryPointOfAnAnalysedSample) {
    CReportSenderScope sender;
    auto sample = NewSample("run.smp");
    const CT2PenetrometerProp& pen = *sample->GetPenetrometerProp();
    CIntrusionData& points = sample->GetT2CollectedData()->GetIntrusionData();
    const double pressures[] = {0.5, 1.25, 20.0, 400.0, 30000.0};
    for (const double p : pressures) {
        // The count before the call is the index of the new point, so each point is appended. Over
        // the five passes i runs from 0 to 4 and the volumes from 0.01 to 0.05.
        const WORD i = points.GetPointCount();
        ASSERT_TRUE(
            points.AddPoint(i, p, CIntrusionData::ReadingFromVolume(0.01 * (i + 1), pen), i * 1000u, false));
    }
    sample->SetStatus(SAMPLE_HIGH_PRESSURE_DATA);
    sample->SendSummaryReport(0, 0);
    ASSERT_EQ(sender.sent.size(), 1u);
    // The references to the model and its page stay good when the second report makes the list
    // grow, since the entries hold the model by pointer.
    const CReportModel& model = *sender.sent[0].model;
    ASSERT_EQ(model.GetReportTypes().size(), 1u);
    const CReportTypeData& page = *model.GetReportTypes().front();
    // One row per point in the point table, pressures as measured.
    const std::vector<CStr> rows = ColumnTexts(page, CStr(kIdsPressureHead));
    // Must stop the test on a mismatch, as the loop below uses the row number as index into
    // pressures.
    ASSERT_EQ(rows.size(), std::size(pressures));
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_DOUBLE_EQ(std::stod(rows[i].GetNarrow()), pressures[i]) << i;
    // The raw table with its readings is there too, and the section has its caption.
    EXPECT_EQ(ColumnTexts(page, CStr(kIdsRawPressureHead)).size(), std::size(pressures));
    const CReportDataItemBase* caption = page.GetItems().front().GetItem();
    const auto* captionText = dynamic_cast<const CReportTextData*>(caption);
    ASSERT_NE(captionText, nullptr);
    EXPECT_EQ(captionText->GetText(), CStr(kIdsCollectedDataCaption));
    // The measured data come below their caption, not over it.
    ASSERT_GE(page.GetItems().size(), 2u);
    const CReportDataItemBase* first = std::next(page.GetItems().begin())->GetItem();
    EXPECT_EQ(first->GetVerticalAnchorMode(), CReportDataItemBase::kAnchorBelow);
    // Items are tied together by name, so the anchor has to carry the caption's own name.
    EXPECT_EQ(first->GetAnchor(0).name, caption->GetName());

    // A sample that was never analysed has no measured data to show.
    auto fresh = NewSample("fresh.smp");
    fresh->SendSummaryReport(0, 0);
    ASSERT_EQ(sender.sent.size(), 2u);
    // The page is still made for a sample without data; it just holds no items.
    ASSERT_EQ(sender.sent[1].model->GetReportTypes().size(), 1u);
    EXPECT_TRUE(sender.sent[1].model->GetReportTypes().front()->GetItems().empty());
}

TEST_F(SampleFileOpsTest, SectionTitlesStackBelowTheirAnchor) {
    CReportModel model;
    CReportTypeData* page = model.AddReportType(Text("page"));
    // With no anchor the title keeps its own place; the second title, given the first as anchor,
    // is set 6 below it.
    CReportDataItemBase* first = CSampleBase::AddSectionTitle(kIdsSummaryTitle, *page, Text("one"), nullptr);
    CReportDataItemBase* second = CSampleBase::AddSectionTitle(kIdsReportTitle, *page, Text("two"), first);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->GetVerticalAnchorMode(), CReportDataItemBase::kAnchorBelow);
    EXPECT_EQ(second->GetVerticalAnchorMode(), CReportDataItemBase::kAnchorBelow);
    EXPECT_EQ(second->GetAnchor(0).offset, 6);
    const RECT& rect = first->GetRect();
    EXPECT_EQ(rect.left, 30);
    EXPECT_EQ(rect.right, 775);
    EXPECT_EQ(rect.bottom - rect.top, 20);
    auto* text = dynamic_cast<CReportTextData*>(second);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->GetText(), CStr(kIdsReportTitle));
    EXPECT_EQ(text->GetFont().style.size, 25);
    // The third argument becomes the item's name, while the shown text comes from the string
    // resource.
    EXPECT_EQ(text->GetName(), Text("two"));
}

TEST_F(SampleFileOpsTest, FilesOfUnknownProgramsAreNamed) {
    {
        auto sample = NewSample("w.smp");
        CSubsetFile* file = sample->GetSubsetFile();
        // Overwrites the program name in the file itself; the commit lets the later open find it
        // there.
        file->SetAttribute(FATTR_TYPE_APPNAME, Text("Elsewhere"));
        ASSERT_TRUE(file->Commit());
    }
    CFileManager other(Text("Not the family"));
    CT2Sample sample(&other, Spec("w.smp"), HUB_READ);
    sample.CompleteOpen(true);
    CStr text(u"before\r\n");
    EXPECT_FALSE(sample.IsFileManaged(text));
    // The explanation is added behind the text the caller passed in, which stays at the start.
    EXPECT_EQ(text.Find(Text("before")), 0);
    EXPECT_GE(text.Find(Text("w.smp")), 0);
    EXPECT_GE(text.Find(Text("Elsewhere")), 0);
    // The manager is asked afresh on each call: the same open sample is accepted once its program
    // is known.
    other.AddKnownApplication(Text("Elsewhere"));
    CStr untouched;
    EXPECT_TRUE(sample.IsFileManaged(untouched));
    EXPECT_TRUE(untouched.IsEmpty());
}

TEST_F(SampleFileOpsTest, CopiedSequenceBelongsToTheOwnFile) {
    auto sample = NewSample("cp.smp");
    NewSampleIDControl source(&catalogue);
    source.SetMask(Text("A~~"));
    source.SetSequence(42);
    sample->CopyIdSequence(source);
    EXPECT_EQ(sample->GetIdControl().GetMask(), Text("A~~"));
    EXPECT_EQ(sample->GetIdControl().GetSequence(), 42u);
    // The letter of the mask is kept and the two marks take the digits, so 42 gives A42.
    EXPECT_EQ(sample->GetIdControl().FormatSequence(), Text("A42"));
}

} // namespace

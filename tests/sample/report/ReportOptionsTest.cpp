/*
 * Checks CT2ReportOptions as a stream, as a file and as report text, both with and without the
 * report subsystem. The factories that supply the report list and the imported sets are static to
 * the class, so the scope of a CInstalledFactories object decides what options created in it
 * contain. OptionsBytes builds a record of any version by hand for the stream and file tests. The
 * report tests build a model and compare its tables as rows of label and value.
 */
#include "ReportTextSupport.h"
#include "SampleTestSupport.h"
#include "core/data/ByteStream.h"
#include "reportsys/build/SummaryTableBuilder.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportStrings.h"
#include "sample/report/ReportStrings.h"
#include "sample/report/T2ReportOptions.h"
#include "tests/core/CatalogueTestSupport.h"
#include "tests/core/ContainerCheck.h"
#include "tests/support/CountedImportedSets.h"

#include <gtest/gtest.h>

namespace {

using NCatalogueTest::Text;

// Stand-ins for the report subsystems' records: a list of enabled flags and a count of sets.
class CFakeReportList : public IReportListData {
public:
    void Clear() override { enabled = {1, 0, 1}; }
    // One version byte and a two-byte count, then one byte for each flag. The stream tests compare
    // the total with the bytes written, so this has to follow WriteBody.
    std::size_t GetSize() const override { return 3 + enabled.size(); }
    int CountEnabledReports() const override {
        int count = 0;
        for (BYTE flag : enabled)
            count += flag != 0 ? 1 : 0;
        return count;
    }
    // One table naming the list, so tests see where the list's text lands.
    CReportDataItemBase* AppendReportText(CReportTypeData* reportType, CReportModel* model,
                                          CReportDataItemBase* previous) const override {
        // The new table is placed after previous and returned, so the caller can chain the next
        // item to it.
        CSummaryTableBuilder table(reportType, previous, Text("Report list"), 75, 775, model);
        table.AddRow(Text("Enabled:"), Text(std::to_string(CountEnabledReports())));
        return table.GetTable();
    }
    std::vector<BYTE> enabled{1, 0, 1};

protected:
    WORD ReadBody(std::istream& is) override {
        WORD count = 0;
        // The count is checked against what the stream still holds before the vector is sized, so
        // a damaged count fails here with 0.
        if (!NStream::Read(is, count) || !NStream::CanRead(is, count))
            return 0;
        enabled.assign(count, 0);
        for (BYTE& flag : enabled)
            NStream::Read(is, flag);
        // The flag reads are not checked one by one; a failure in any of them leaves the stream in
        // a failed state, which shows here.
        return is ? 1 : 0;
    }
    WORD WriteBody(std::ostream& os) override {
        NStream::Write(os, static_cast<WORD>(enabled.size()));
        for (BYTE flag : enabled)
            NStream::Write(os, flag);
        return os ? 1 : 0;
    }
};

class CInstalledFactories {
public:
    // Each setter returns the factory it replaces, which is kept for the destructor.
    CInstalledFactories()
        : m_list(CT2ReportOptions::SetReportListFactory(
              []() -> std::unique_ptr<IReportListData> { return std::make_unique<CFakeReportList>(); })),
          m_sets(CT2ReportOptions::SetImportedSetsFactory([]() -> std::unique_ptr<CDataContainer> {
              return std::make_unique<CCountedImportedSets>();
          })) {}
    // Putting the earlier factories back keeps an installation from reaching the tests that run
    // without the report subsystem.
    ~CInstalledFactories() {
        CT2ReportOptions::SetReportListFactory(m_list);
        CT2ReportOptions::SetImportedSetsFactory(m_sets);
    }

private:
    CT2ReportOptions::ReportListFactory m_list;
    CT2ReportOptions::ImportedSetsFactory m_sets;
};

// Version 1 keeps the description in a fixed narrow field of 41, later versions as a text. The
// parameters follow in their current form whatever the version. Then comes the report list with
// four flags, three of them set, and from version 3 on the imported sets with a count of 2.
std::string OptionsBytes(int version) {
    CRecordBytes bytes;
    bytes.U8(version);
    if (version >= 2)
        bytes.Text(Text("Standard reports"));
    else
        bytes.Narrow("Standard reports", 41);
    CT2ReportParams params;
    params.headerText = Text("Our lab");
    bytes.Raw(WriteRecord(params));
    bytes.U8(1).U16(4).U8(1).U8(1).U8(0).U8(1);
    if (version >= 3)
        bytes.U8(1).U16(2);
    return bytes.Str();
}

TEST(ReportOptionsStream, VersionsWithTheReportSubsystem) {
    CInstalledFactories factories;
    for (int version = 1; version <= 3; ++version) {
        CT2ReportOptions options(static_cast<CCoordSubset*>(nullptr));
        ASSERT_NE(options.GetImportedSets(), nullptr);
        // The 9 is neither the stored count nor the cleared one, so a version without sets has to
        // reset it to 0 and version 3 has to replace it with 2.
        static_cast<CCountedImportedSets*>(options.GetImportedSets())->count = 9;
        ASSERT_EQ(ReadRecord(options, OptionsBytes(version)), 1) << version;
        EXPECT_EQ(options.GetText(), Text("Standard reports"));
        EXPECT_EQ(options.GetParams().headerText, Text("Our lab"));
        EXPECT_EQ(options.CountSelectedReports(), 3);
        EXPECT_EQ(static_cast<CCountedImportedSets*>(options.GetImportedSets())->count, version >= 3 ? 2 : 0);
        const std::string written = WriteRecord(options);
        // Older records are written back in the current form, so the size is compared for every
        // version but the bytes only for version 3.
        EXPECT_EQ(written.size(), options.GetSize());
        if (version == 3) {
            EXPECT_EQ(written, OptionsBytes(3));
        }
    }
}

TEST(ReportOptionsStream, DefaultsAndDamage) {
    CInstalledFactories factories;
    CT2ReportOptions options(static_cast<CCoordSubset*>(nullptr));
    EXPECT_EQ(options.GetText(), CStr(kIdsReportOptionsDescription));
    // The fake list starts as 1, 0, 1, which makes two enabled reports.
    EXPECT_EQ(options.CountSelectedReports(), 2);
    const std::string bytes = OptionsBytes(3);
    // The last 6 bytes are the 3 of the imported sets and three of the four list flags. The list
    // then announces more flags than remain, and the whole read fails. The description had already
    // been read by then, so the options must go back to their defaults.
    EXPECT_EQ(ReadRecord(options, bytes.substr(0, bytes.size() - 6)), 0);
    EXPECT_EQ(options.GetText(), CStr(kIdsReportOptionsDescription));
}

class ReportOptionsFileTest : public NCatalogueTest::CCatalogueTest {};

// Without the report subsystem the stored list is kept as it is, and a save writes it back.
TEST_F(ReportOptionsFileTest, StoredListSurvivesWithoutTheReportSubsystem) {
    MakeFile("r.rpo", {{777, ""}});
    {
        // The block ends the installation as well as the options, so the options opened next are
        // built without a report list.
        CInstalledFactories factories;
        CT2ReportOptions options(&catalogue, Spec("r.rpo"), HUB_EXCLUSIVE);
        ASSERT_TRUE(options.IsBound());
        ASSERT_EQ(ReadRecord(options, OptionsBytes(3)), 1);
        ASSERT_TRUE(options.WriteSubset(options.GetSubsetFile()));
    }
    {
        CT2ReportOptions options(&catalogue, Spec("r.rpo"), HUB_EXCLUSIVE);
        EXPECT_EQ(options.GetReportList(), nullptr);
        EXPECT_EQ(options.GetText(), Text("Standard reports"));
        // The list and sets that nothing here can read are held as raw bytes.
        EXPECT_FALSE(options.GetUnreadTail().empty());
        // The new description is shorter than the old one, so the kept bytes land at another
        // position when saved.
        options.SetText(Text("Renamed"));
        ASSERT_TRUE(options.WriteSubset(options.GetSubsetFile()));
    }
    EXPECT_EQ(NContainerCheck::CheckContainerFile(PathOf("r.rpo")), "");
    // With the factories back, the bytes carried through the save have to parse again as three
    // enabled reports and two sets.
    CInstalledFactories factories;
    CT2ReportOptions back(&catalogue, Spec("r.rpo"), HUB_READ);
    EXPECT_EQ(back.GetText(), Text("Renamed"));
    EXPECT_EQ(back.CountSelectedReports(), 3);
    EXPECT_EQ(static_cast<CCountedImportedSets*>(back.GetImportedSets())->count, 2);
    CSubsetFile file(nullptr, Spec("r.rpo"), CHubKey{}, 3);
    EXPECT_EQ(file.GetAttribute(2), Text("ROpts"));
    // The description is also held as attribute 4 of the file, so a rename has to reach both
    // places.
    EXPECT_EQ(file.GetAttribute(4), Text("Renamed"));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Report text

namespace {

std::string S(UINT id) {
    return CStr(id).GetNarrow();
}
using NReportText::Row;

// The pointers lead into the model handed to AppendText, so that model has to live as long as they
// are used.
struct SOptionsText {
    std::vector<const CReportTableData*> tables;
    const CReportDataItemBase* last = nullptr;
};

SOptionsText AppendText(const CT2ReportOptions& options, CReportModel& model) {
    CReportTypeData* type = model.AddReportType(Text("Options"));
    SOptionsText text;
    // A null previous item makes the options' own table the first one.
    text.last = options.AppendReportText(type, &model, nullptr);
    text.tables = NReportText::Tables(*type);
    return text;
}

TEST(ReportOptionsReport, DefaultsShowNoFiles) {
    const CInstalledFactories factories;
    CT2ReportOptions options(static_cast<CCoordSubset*>(nullptr));
    // With the logo off, its height and width rows are left out; the next test leaves it on and
    // expects both.
    options.GetParams().showLogo = 0;
    CReportModel model;
    const SOptionsText text = AppendText(options, model);
    // Options, parameters, report list, each after the one before.
    ASSERT_EQ(text.tables.size(), 3u);
    EXPECT_EQ(text.last, text.tables[2]);
    EXPECT_EQ(text.tables[0]->GetTitle(), CStr());
    EXPECT_EQ(text.tables[1]->GetTitle(), CStr(kIdsParamsTitle));
    EXPECT_EQ(text.tables[2]->GetTitle(), Text("Report list"));
    // The header text has a row of its own with an empty label, below the yes or no it belongs to.
    // Each kind of file with nothing set gives a single row saying so.
    const std::vector<Row> expected = {
        {S(kIdsOptionsDescription), S(kIdsReportOptionsDescription)},
        {S(kIdsShowHeaderText), S(kIdsReportYes)},
        {"", "Quorvane Instrument Corporation"},
        {S(kIdsShowLogo), S(kIdsReportNo)},
        {S(kIdsOverlayFiles), S(kIdsNoFile)},
        {S(kIdsSpecFiles), S(kIdsNoFile)},
        {S(kIdsReferenceFile), S(kIdsNoFile)},
    };
    EXPECT_EQ(NReportText::Rows(text.tables[0]), expected);
    EXPECT_EQ(NReportText::Rows(text.tables[2]), (std::vector<Row>{{"Enabled:", "2"}}));
}

TEST(ReportOptionsReport, FilesAndLogoAsStored) {
    // No factories are installed, so there is neither a report list nor a third table.
    CT2ReportOptions options(static_cast<CCoordSubset*>(nullptr));
    CT2ReportParams& params = options.GetParams();
    params.showHeaderText = 0;
    params.logoHeight.SetValue(0.5);
    params.logoWidth.SetValue(3.0);
    params.overlays.path[0] = Text("/data/a.smp");
    params.overlays.path[1] = Text("/data/b.smp");
    params.overlays.path[2] = Text("/data/c.smp");
    params.overlays.path[4] = Text("/data/after-a-gap.smp"); // not in use: the list ends at the gap
    params.specFiles[1].spec = CFileSpec(Text("/limits/upper.smp"));
    params.refFiles.SetSize(0); // the default row stands in
    CReportModel model;
    const SOptionsText text = AppendText(options, model);
    ASSERT_EQ(text.tables.size(), 2u); // no report subsystem, no list text
    const auto rows = NReportText::Rows(text.tables[0]);
    // Only the first file of a group carries the label. The three overlays and the two
    // specification rows continue under theirs with empty labels.
    const std::vector<std::string> labels = {S(kIdsOptionsDescription),
                                             S(kIdsShowHeaderText),
                                             S(kIdsShowLogo),
                                             S(kIdsLogoHeight),
                                             S(kIdsLogoWidth),
                                             S(kIdsOverlayFiles),
                                             "",
                                             "",
                                             S(kIdsSpecFiles),
                                             "",
                                             S(kIdsReferenceFile)};
    ASSERT_EQ(NReportText::Labels(rows), labels);
    // rfind at position 0 asks whether the text starts with the number, so whatever follows it
    // does not matter.
    EXPECT_EQ(rows[3].second.rfind("0.5", 0), 0u);
    EXPECT_EQ(rows[4].second.rfind("3", 0), 0u);
    EXPECT_EQ(rows[5].second, "/data/a.smp");
    EXPECT_EQ(rows[6].second, "/data/b.smp");
    EXPECT_EQ(rows[7].second, "/data/c.smp");
    // Row A is empty but B is set: A's (empty) path, then B's.
    EXPECT_EQ(rows[8].second, "");
    EXPECT_EQ(rows[9].second, CFileSpec(Text("/limits/upper.smp")).GetPath().GetNarrow());
    EXPECT_EQ(rows[10].second, S(kIdsNoFile));
}

} // namespace

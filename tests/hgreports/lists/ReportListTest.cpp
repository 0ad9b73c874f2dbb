// The report lists: their default items, their streams of every stored version (hand-made byte
// fixtures, field by field), the read that stops where the entries can no longer be aligned, the
// numbering of equal titles, the settings table and the pressure-range dialog of an item.
#include "core/data/ByteStream.h"
#include "core/units/DHGPoreSize.h"
#include "forms/views/MMBaseView.h"
#include "hgreports/items/ReportItemIds.h"
#include "hgreports/items/T2Report.h"
#include "hgreports/lists/HgReportList.h"
#include "hgreports/lists/ReportItemFactory.h"
#include "hgreports/lists/ReportListData.h"
#include "hgreports/lists/T3XXReportList.h"
#include "link/DT2Pressure.h"
#include "platform/window/Dialog.h"
#include "platform/window/ScriptedDialogRunner.h"
#include "platform/window/SimulatedInput.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportStrings.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTypeData.h"
#include "sample/conditions/SampleDescriptors.h"
#include "support/TempHome.h"
#include "tests/hgreports/RangeDialogSteps.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using NPlatform::CScriptedDialogRunner;

// The enabled word each stored entry carries in the fixtures: 100 + the entry's index, so that the
// position an entry landed in can be told.
constexpr int kMarkBase = 100;

// A stream written field by field, as the stored lists hold them.
class CFixture {
public:
    // The cast sets the width of the field in the stream; an int passed as it stands would not be
    // written as one byte.
    CFixture& Byte(int value) {
        NStream::Write(m_os, static_cast<BYTE>(value));
        return *this;
    }
    // Returns the fixture like the other writers, so that a record reads as one chain in stream
    // order.
    CFixture& Word(int value) {
        NStream::Write(m_os, static_cast<WORD>(value));
        return *this;
    }
    // The 3-byte record every item starts with: version 1 and its enabled word.
    CFixture& Item(int enabled) { return Byte(1).Word(enabled); }
    CFixture& Double(double value) {
        NStream::Write(m_os, value);
        return *this;
    }
    // A stored interval list: version 1, count, fill value, entries.
    CFixture& List(std::initializer_list<double> values) {
        // The count must match the entries that follow, or a reader loses its place. Two values
        // take 1 + 2 + 8 + 2 * 8 = 27 bytes.
        Byte(1).Word(static_cast<int>(values.size())).Double(0);
        for (double v : values)
            Double(v);
        return *this;
    }
    // The table item's record: its enabled word, data definition, six column choices, then its
    // interval definition (version 2: kind and three lists).
    CFixture& Table(int enabled) {
        // These first fields take 1 + 2 + 2 + 6 * 2 = 17 bytes.
        Byte(1).Word(enabled).Word(1);
        for (int choice : {1, 2, 4, 5, 8, 9})
            Word(choice);
        // The interval definition takes 3 + 27 + 19 + 19 = 68 bytes, so the whole table record has
        // 85. The lists differ in length, so a reader cannot get by with a fixed size.
        return Byte(2).Word(0).List({10, 20}).List({1000}).List({50});
    }
    // A graph item's record of version 8: enabled word, ten settings, three axis records, the
    // three ranges and the range kind.
    CFixture& Graph(int enabled) {
        // The record has 136 bytes: 3 for version and enabled word, 20 of settings, 3 * 21 of
        // axes, 48 of ranges and 2 for the range kind.
        Byte(8).Word(enabled);
        for (int setting : {1, 1, 0, 1, 1, 0, 0, 9, 1, 1})
            Word(setting);
        for (int axis = 0; axis < 3; ++axis)
            Byte(2).Word(1).Double(0).Double(100).Word(0);
        // Low and high end of each range in turn; the first pair is the pressure range at its
        // limits.
        for (double v : {0.1, 61000.0, 5.0, 5e7, 10.0, 5e7})
            Double(v);
        return Word(0);
    }
    // The Mayer-Stowe item's record of version 1: enabled word, its pressure range, its two flags.
    CFixture& MayerStowe(int enabled) {
        // Takes 1 + 2 + 16 + 4 = 23 bytes, against 3 for a plain record, so a reader that takes
        // position 12 for a plain item falls out of step.
        return Byte(1).Word(enabled).Double(0.1).Double(61000.0).Word(1).Word(0);
    }
    // Entry i of a fixture of the current list's order: the table at 1, graphs at 2 to 11, else
    // the 3-byte record.
    CFixture& Entry(int i) {
        // The form of the record depends on the index alone, while the enabled word carries 100 +
        // i, so entry 13 is marked 113.
        if (i == 1)
            return Table(kMarkBase + i);
        if (i >= 2 && i <= 11)
            return Graph(kMarkBase + i);
        return Item(kMarkBase + i);
    }
    // Entry i where it stands in a list of version 5 or later (the Mayer-Stowe item at 12).
    CFixture& CurrentEntry(int i) { return i == POSITION_MAYER_STOWE ? MayerStowe(kMarkBase + i) : Entry(i); }
    // The filler is not zero, so bytes that should be skipped do not pass for empty fields.
    CFixture& Raw(int count, int value = 0x5A) {
        for (int i = 0; i < count; ++i)
            Byte(value);
        return *this;
    }
    std::string Text() const { return m_os.str(); }

private:
    std::ostringstream m_os;
};

constexpr int kMark = kMarkBase;

// A position without an item gives 0xFFFF, which no fixture uses as a mark, so a missing item
// cannot look like a stored or a disabled one.
WORD Enabled(const CHgReportListBase& list, WORD position) {
    const CBaseReport* item = list.GetAt(position);
    return item ? item->GetEnabled() : 0xFFFF;
}

// Returns the list's own answer, where 0 means failure. Bytes left over in the stream are not
// looked at.
WORD ReadList(CHgReportListBase& list, const std::string& bytes) {
    std::istringstream is(bytes);
    return list.Read(is);
}

TEST(ReportListTest, ANewCurrentListHoldsTwentyOneItemsAllOff) {
    CHgReportList list;
    ASSERT_EQ(list.GetCount(), 21);
    EXPECT_EQ(list.GetVersion(), 6);
    for (WORD p = 0; p < list.GetCount(); ++p) {
        ASSERT_NE(list.GetAt(p), nullptr) << p;
        EXPECT_FALSE(list.GetAt(p)->IsEnabled()) << p;
    }
    EXPECT_EQ(list.CountEnabled(), 0);
    CT3XXReportList previous;
    // The previous list is shorter and has its own version number; its 16 positions are not the
    // first 16 of the current list.
    EXPECT_EQ(previous.GetCount(), 16);
    EXPECT_EQ(previous.GetVersion(), 2);
}

TEST(ReportListTest, ANewItemHasItsRangesAtTheFormatterLimitsKindZeroAndOverlayOn) {
    CT2Report item;
    item.Reset();
    EXPECT_FALSE(item.IsEnabled());
    const TRange pressure = item.GetPressureRange();
    EXPECT_EQ(pressure.first.GetValue(), DT2Pressure::Formatter().GetMinimum());
    EXPECT_EQ(pressure.second.GetValue(), DT2Pressure::Formatter().GetMaximum());
    // Compares addresses: the value must use the shared pressure formatter itself, not one with
    // equal limits.
    EXPECT_EQ(&pressure.first.GetFormatter(), &DT2Pressure::Formatter());
    EXPECT_EQ(item.GetPoreSizeRange().first.GetValue(), DHGPoreSize::Formatter().GetMinimum());
    EXPECT_EQ(item.GetPoreSizeRange().second.GetValue(), DHGPoreSize::Formatter().GetMaximum());
    EXPECT_EQ(item.GetParticleSizeRange().first.GetValue(), DT2ParticleSize::Formatter().GetMinimum());
    EXPECT_EQ(item.GetParticleSizeRange().second.GetValue(), DT2ParticleSize::Formatter().GetMaximum());
    EXPECT_EQ(item.GetRangeKind(), 0);
    EXPECT_EQ(item.GetFlag(), 1);
    // The base item's record is the report definition's 3 bytes.
    EXPECT_EQ(item.GetSize(), 3u);
}

TEST(ReportListTest, ResetKeepsSuffixAndOverlayFlagAndRestoresTheRest) {
    CT2Report item;
    // Each setting is moved off its default first, so that a Reset that skips one of them shows.
    item.SetEnabled(1);
    item.SetRangeKind(2);
    item.SetNumberingSuffix(CStr(u" 2"));
    item.SetFlag(0);
    DT2Pressure low, high;
    low.SetValue(5);
    high.SetValue(500);
    item.SetPressureRange(low, high);
    item.Reset();
    EXPECT_FALSE(item.IsEnabled());
    EXPECT_EQ(item.GetRangeKind(), 0);
    EXPECT_EQ(item.GetPressureRange().second.GetValue(), DT2Pressure::Formatter().GetMaximum());
    EXPECT_EQ(item.GetNumberingSuffix(), CStr(u" 2"));
    EXPECT_EQ(item.GetFlag(), 0);
}

TEST(ReportListTest, ListResetKeepsPositionsFromSevenOnOff) {
    CHgReportList list;
    for (WORD p = 0; p < list.GetCount(); ++p)
        list.GetAt(p)->SetEnabled(1);
    // The new item is handed to the list at position 3, so that the reset also meets an item of
    // this kind below position 7.
    list.SetAt(3, new CT2Report);
    list.GetAt(3)->SetEnabled(1);
    list.Reset();
    for (WORD p = 7; p < list.GetCount(); ++p)
        EXPECT_FALSE(list.GetAt(p)->IsEnabled()) << p;
    // An item of this subsystem is off after its own reset.
    EXPECT_FALSE(list.GetAt(3)->IsEnabled());
}

struct SMapCase {
    // The version of the stored list; the same entry can map differently from one version to the
    // next.
    BYTE version;
    WORD entry;
    WORD position;
};

class MapStoredPositionTest : public testing::TestWithParam<SMapCase> {};

// The function is static and works from entry and version alone, so no list is needed.
TEST_P(MapStoredPositionTest, MapsTheEntryOfAnOlderList) {
    const SMapCase& c = GetParam();
    EXPECT_EQ(CHgReportList::MapStoredPosition(c.entry, c.version), c.position);
}

// In version 2, entry 12 goes to 20 and 13 to 15 move up by one. In version 3, entry 17 becomes
// 18; in version 4, entry 12 becomes 14. Versions 5 and 6 keep the position. Results of 21 lie
// outside a list of 21 items, and the read has to catch them.
INSTANTIATE_TEST_SUITE_P(Versions, MapStoredPositionTest,
                         testing::Values(SMapCase{2, 12, 20}, SMapCase{2, 13, 14}, SMapCase{2, 14, 15},
                                         SMapCase{2, 15, 16}, SMapCase{2, 11, 11}, SMapCase{1, 12, 20},
                                         SMapCase{3, 17, 18}, SMapCase{3, 20, 21}, SMapCase{4, 12, 14},
                                         SMapCase{4, 19, 21}, SMapCase{5, 12, 12}, SMapCase{5, 20, 20},
                                         SMapCase{6, 17, 17}));

TEST(ReportListTest, VersionSixReadsEveryEntryIntoItsOwnPosition) {
    CFixture f;
    // A list starts with its version byte and the number of entries as a word.
    f.Byte(6).Word(21);
    for (int i = 0; i < 21; ++i)
        f.CurrentEntry(i);
    CHgReportList list;
    ASSERT_NE(ReadList(list, f.Text()), 0);
    // Marks run from 100 to 120, so a single swapped pair of entries would show.
    for (WORD p = 0; p < 21; ++p)
        EXPECT_EQ(Enabled(list, p), kMark + p) << p;
}

TEST(ReportListTest, VersionTwoPutsItsLastFourEntriesWhereTheirKindsAreNow) {
    CFixture f;
    f.Byte(2).Word(16);
    // In this version a word stands before each record. Its value has no effect on the result, but
    // it must be read past to reach the record.
    for (int i = 0; i < 16; ++i)
        f.Word(0xBEEF).Entry(i);
    CHgReportList list;
    ASSERT_NE(ReadList(list, f.Text()), 0);
    // The first 12 entries stand where they did; the remaining four are checked one by one below.
    for (WORD p = 0; p < 12; ++p)
        EXPECT_EQ(Enabled(list, p), kMark + p) << p;
    EXPECT_EQ(Enabled(list, 20), kMark + 12);
    EXPECT_EQ(Enabled(list, 14), kMark + 13);
    EXPECT_EQ(Enabled(list, 15), kMark + 14);
    EXPECT_EQ(Enabled(list, 16), kMark + 15);
    // Kinds the old list did not have stay as they were.
    for (WORD p : {12, 13, 17, 18, 19})
        EXPECT_EQ(Enabled(list, p), 0) << p;
}

TEST(ReportListTest, VersionThreeDropsEntrySixteenAndSkipsTheLastRecord) {
    CFixture f;
    // The count of 20 includes the closing record, so the loop writes 19 entries.
    f.Byte(3).Word(20);
    for (int i = 0; i < 19; ++i) {
        f.Word(7);
        // Entry 16 is dropped, but its record still has to be read in full. As a graph record of
        // 136 bytes instead of 3, it would throw 17 and 18 out of step if its length were taken
        // wrongly.
        if (i == 16)
            f.Graph(kMarkBase + i);
        else
            f.Entry(i);
    }
    // The last entry: a byte and 14 bytes.
    f.Byte(9).Raw(14);
    CHgReportList list;
    ASSERT_NE(ReadList(list, f.Text()), 0);
    for (WORD p = 0; p < 12; ++p)
        EXPECT_EQ(Enabled(list, p), kMark + p) << p;
    // Entries 12 to 15 land at 14 to 17, as two positions were put in before them.
    for (WORD entry = 12; entry < 16; ++entry)
        EXPECT_EQ(Enabled(list, static_cast<WORD>(entry + 2)), kMark + entry) << entry;
    // Entry 16 went nowhere; 17 and 18 moved on twice.
    EXPECT_EQ(Enabled(list, 18), kMark + 17);
    EXPECT_EQ(Enabled(list, 19), kMark + 18);
    // The skipped record leaves nothing behind: the last position keeps its default.
    EXPECT_EQ(Enabled(list, 20), 0);
}

TEST(ReportListTest, VersionFiveEndsWithTheOldRecordAndKeepsPositions) {
    CFixture f;
    f.Byte(5).Word(21);
    // Entries have no leading word here, and position 12 has the Mayer-Stowe form. The count of 21
    // includes the old record that follows.
    for (int i = 0; i < 20; ++i)
        f.CurrentEntry(i);
    f.Byte(1).Raw(14);
    CHgReportList list;
    ASSERT_NE(ReadList(list, f.Text()), 0);
    for (WORD p = 0; p < 20; ++p)
        EXPECT_EQ(Enabled(list, p), kMark + p) << p;
}

TEST(ReportListTest, VersionFourCopiesTheSummarySettingsIntoThePoreStructureItem) {
    // Notes which items the hook is given, in place of copying anything.
    std::vector<std::pair<CT2Report*, CT2Report*>> copies;
    const LegacyPoreStructureCopy previous =
        SetLegacyPoreStructureCopy([&copies](CT2Report& summary, CT2Report& poreStructure) {
            copies.emplace_back(&summary, &poreStructure);
        });
    CHgReportList list;
    // Both positions need an item of this subsystem for the hook to have something to be called
    // with.
    list.SetAt(POSITION_SUMMARY, new CT2Report);
    list.SetAt(POSITION_PORE_STRUCTURE, new CT2Report);
    CFixture f;
    // Five counts the four entries and the closing record.
    f.Byte(4).Word(5);
    for (int i = 0; i < 4; ++i)
        f.Entry(i);
    f.Byte(1).Raw(14);
    EXPECT_NE(ReadList(list, f.Text()), 0);
    CFixture current;
    // Reading a current list afterwards must not call the hook again; the count of 1 below covers
    // both reads.
    current.Byte(6).Word(1).Item(1);
    EXPECT_NE(ReadList(list, current.Text()), 0);
    // Put back before the assertions: the hook refers to a local vector, and a fatal assertion
    // would leave the function with it still registered.
    SetLegacyPoreStructureCopy(previous);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].first, list.GetReport(POSITION_SUMMARY));
    EXPECT_EQ(copies[0].second, list.GetReport(POSITION_PORE_STRUCTURE));
}

TEST(ReportListTest, ARecordFailingInTheMiddleStopsTheReadWithFailure) {
    CFixture f;
    f.Byte(6).Word(21);
    for (int i = 0; i < 5; ++i)
        f.Entry(i);
    // Entry 5 claims a version no item knows; the entries after it cannot be found.
    f.Byte(9).Word(1);
    for (int i = 6; i < 21; ++i)
        f.Entry(i);
    CHgReportList list;
    EXPECT_EQ(ReadList(list, f.Text()), 0);
    // Nothing half-read stays: the list is back at its defaults.
    for (WORD p = 7; p < 21; ++p)
        EXPECT_EQ(Enabled(list, p), 0) << p;
}

TEST(ReportListTest, AnEntryMappingOutsideTheListStopsTheReadWithFailure) {
    CFixture four;
    // Twenty entries and the closing record make up the 21, so the stream itself is complete.
    four.Byte(4).Word(21);
    // Entry 19 of a version-4 list maps to position 21.
    for (int i = 0; i < 20; ++i)
        four.Entry(i);
    // The closing record is present so that entry 19 is the one thing that can make the read fail.
    four.Byte(1).Raw(14);
    CHgReportList list;
    EXPECT_EQ(ReadList(list, four.Text()), 0);

    CFixture longer;
    // Version 6 does not map, so entry 21 would go to position 21, one past the end.
    longer.Byte(6).Word(22);
    for (int i = 0; i < 22; ++i)
        longer.Entry(i);
    EXPECT_EQ(ReadList(list, longer.Text()), 0);
}

TEST(ReportListTest, TruncatedAndUnknownVersionsFail) {
    CHgReportList list;
    // In turn: 21 entries promised and one given, a version above the known ones, version 0, and a
    // closing record with 3 filler bytes instead of 14. The two bad versions have a count of 0, so
    // nothing but the version can make them fail.
    for (const std::string& bytes : {CFixture().Byte(6).Word(21).Item(1).Text(),
                                     CFixture().Byte(7).Word(0).Text(), CFixture().Byte(0).Word(0).Text(),
                                     CFixture().Byte(3).Word(2).Word(0).Item(1).Byte(1).Raw(3).Text()}) {
        EXPECT_EQ(ReadList(list, bytes), 0);
    }
}

TEST(ReportListTest, CurrentListWritesVersionSixAndReadsItBack) {
    CHgReportList list;
    // Positions 0, 3, 6 and so on are on, a pattern that a shift by one would break.
    for (WORD p = 0; p < list.GetCount(); ++p)
        list.GetAt(p)->SetEnabled(p % 3 == 0 ? 1 : 0);
    std::ostringstream os;
    ASSERT_NE(list.Write(os), 0);
    // GetSize must tell exactly how many bytes Write puts out.
    EXPECT_EQ(os.str().size(), list.GetSize());
    EXPECT_EQ(static_cast<BYTE>(os.str()[0]), 6);

    CHgReportList copy;
    // Read into a new list, where all items are off, so an enabled item can only come from the
    // stream.
    ASSERT_NE(ReadList(copy, os.str()), 0);
    for (WORD p = 0; p < copy.GetCount(); ++p)
        EXPECT_EQ(copy.GetAt(p)->IsEnabled(), p % 3 == 0) << p;
}

TEST(ReportListTest, PreviousListReadsAndWritesItsOwnForm) {
    CFixture f;
    f.Byte(2).Word(16);
    // The same stream form as in the version 2 test above, but read by the list it belongs to: no
    // entry is moved.
    for (int i = 0; i < 16; ++i)
        f.Word(0x1234).Entry(i);
    CT3XXReportList list;
    ASSERT_NE(ReadList(list, f.Text()), 0);
    for (WORD p = 0; p < 16; ++p)
        EXPECT_EQ(Enabled(list, p), kMark + p) << p;
    std::ostringstream os;
    ASSERT_NE(list.Write(os), 0);
    EXPECT_EQ(os.str().size(), list.GetSize());

    CFixture tooLong;
    // Seventeen entries are one more than the list has positions, which must fail and not be cut
    // short.
    tooLong.Byte(2).Word(17);
    for (int i = 0; i < 17; ++i)
        tooLong.Word(0).Entry(i);
    EXPECT_EQ(ReadList(list, tooLong.Text()), 0);
}

TEST(ReportListTest, PreviousListMapsCurrentPositions) {
    CT3XXReportList list;
    auto* sampleLog = new CT2Report;
    auto* compressibility = new CT2Report;
    auto* graph = new CT2Report;
    // SetAt takes the list's own index, while GetReport takes a position of the current list: 20
    // leads to index 12, 14 to 13, and 5 stays 5. It is the version 2 mapping read backwards.
    list.SetAt(12, sampleLog);
    list.SetAt(13, compressibility);
    list.SetAt(5, graph);
    EXPECT_EQ(list.GetReport(20), sampleLog);
    EXPECT_EQ(list.GetReport(14), compressibility);
    EXPECT_EQ(list.GetReport(5), graph);
    // 12, 13, 17, 18 and 19 are kinds this list does not have, so index 12 holding an item must
    // not make position 12 answer. 21 and 400 lie outside the current list.
    for (WORD p : {12, 13, 17, 18, 19, 21, 400})
        EXPECT_EQ(list.GetReport(p), nullptr) << p;
}

TEST(ReportListTest, CurrentListGivesNullOutsideAndForOtherKinds) {
    CHgReportList list;
    auto* item = new CT2Report;
    list.SetAt(6, item);
    EXPECT_EQ(list.GetReport(6), item);
    // One past the last position gives null and not an item.
    EXPECT_EQ(list.GetReport(21), nullptr);
    // A position holding a plain report definition is no item of this subsystem.
    EXPECT_EQ(list.GetReport(POSITION_USER_DEFINED), nullptr);
}

// The caller has to hand the new item to a list through SetAt.
CT2Report* Titled(const char16_t* title) {
    auto* item = new CT2Report;
    item->SetTitle(CStr(title));
    return item;
}

TEST(ReportListTest, EqualTitlesAreNumberedInListOrder) {
    CHgReportList list;
    // Filled out of order on purpose: the number follows the position, so 3 comes before 7.
    list.SetAt(3, Titled(u"Cumulative intrusion"));
    list.SetAt(7, Titled(u"Cumulative intrusion"));
    list.SetAt(4, Titled(u"Log differential intrusion"));
    EXPECT_EQ(list.GetTitleSuffix(3), CStr(u" 1"));
    EXPECT_EQ(list.GetTitleSuffix(7), CStr(u" 2"));
    // A title that occurs once gets an empty suffix and rank 0, not a number 1.
    EXPECT_EQ(list.GetTitleSuffix(4), CStr());
    EXPECT_EQ(list.GetTitleRank(4), 0);
    // A position that holds no item of this subsystem, or none at all, has no rank.
    EXPECT_EQ(list.GetTitleRank(19), 0);
    EXPECT_EQ(list.GetTitleRank(40), 0);
}

// Reads down the column to the first empty cell, so texts below a gap are not seen; 100 rows is
// the upper bound.
std::vector<std::string> ColumnTexts(CReportTableData& table, int column) {
    std::vector<std::string> texts;
    for (int row = 0; row < 100; ++row) {
        const CStr text = table.GetColumn(column)->GetCellText(row);
        if (text.IsEmpty())
            break;
        texts.emplace_back(text.GetNarrow());
    }
    return texts;
}

// Notes what the list passes to an item and hands the anchor back unchanged, as it adds nothing to
// the report.
class CRecordingItem : public CT2Report {
public:
    CReportDataItemBase* AppendSettingsReport(CReportTypeData* /*type*/, CReportModel* /*model*/,
                                              BYTE /*flag*/, CReportDataItemBase* anchor) override {
        seenSuffix = GetNumberingSuffix();
        seenAnchor = anchor;
        return anchor;
    }
    // A start value that no numbering gives, so an item that was not asked differs from one that
    // got an empty suffix.
    CStr seenSuffix{u"unset"};
    CReportDataItemBase* seenAnchor = nullptr;
};

TEST(ReportListTest, SettingsOfAnAllDisabledListAreOneTableOfNoRows) {
    CTempHome home;
    CHgReportList list;
    CReportModel model;
    CReportTypeData* type = model.AddReportType(CStr(u"Settings"));
    auto* table = dynamic_cast<CReportTableData*>(list.AppendSettingsReport(type, &model, 1, nullptr));
    ASSERT_NE(table, nullptr);
    // With all items off, the table is the one thing added to the report.
    EXPECT_EQ(type->GetItemCount(), 1);
    EXPECT_EQ(table->GetTitle(), CStr(IDS_REPORT_LIST_SETTINGS));
    const std::vector<std::string> values = ColumnTexts(*table, 1);
    // The table lists all 21 positions, enabled or not.
    ASSERT_EQ(values.size(), 21u);
    for (const std::string& value : values)
        EXPECT_EQ(value, CStr(kIdsReportNo).GetNarrow());
}

TEST(ReportListTest, SettingsOfEnabledItemsFollowTheTableWithTheirSuffix) {
    CTempHome home;
    CHgReportList list;
    auto* first = new CRecordingItem;
    auto* second = new CRecordingItem;
    auto* off = new CRecordingItem;
    // One title for all three, so that the numbering comes into play.
    for (CRecordingItem* item : {first, second, off})
        item->SetTitle(CStr(u"Graph"));
    first->SetEnabled(1);
    second->SetEnabled(1);
    off->SetEnabled(0);
    list.SetAt(3, first);
    list.SetAt(5, second);
    list.SetAt(8, off);
    CReportModel model;
    CReportTypeData* type = model.AddReportType(CStr(u"Settings"));
    auto* table = dynamic_cast<CReportTableData*>(list.AppendSettingsReport(type, &model, 1, nullptr));
    ASSERT_NE(table, nullptr);
    // The row index is the list position, so row 3 belongs to the first item, with its rank in the
    // text.
    EXPECT_EQ(ColumnTexts(*table, 0)[3], "Graph: 1");
    EXPECT_EQ(ColumnTexts(*table, 1)[3], CStr(kIdsReportYes).GetNarrow());
    EXPECT_EQ(first->seenSuffix, CStr(u" 1"));
    EXPECT_EQ(second->seenSuffix, CStr(u" 2"));
    // The list's own table is placed first and serves as the anchor for what the item appends.
    EXPECT_EQ(first->seenAnchor, table);
    // An item that is off is not asked for its settings.
    EXPECT_EQ(off->seenSuffix, CStr(u"unset"));
}

TEST(ReportListTest, ReportOptionsHoldTheCurrentListOnceRegistered) {
    // The factory is shared by the process, so the earlier one is kept and put back at the end.
    const auto previous = CT2ReportOptions::SetReportListFactory(&MakeCurrentReportListData);
    {
        CT2ReportOptions options(nullptr);
        CHgReportListBase* list = GetHgReportList(options);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetCount(), 21);
        list->GetAt(4)->SetEnabled(1);
        // The options count through the list they hold, so switching on an item there shows here.
        EXPECT_EQ(options.CountSelectedReports(), 1);
    }
    CT2ReportOptions::SetReportListFactory(previous);
}

// A view standing in for the editor that shows an item.
class CHostView : public CMMBaseView {
public:
    CHostView() : CMMBaseView(0) {}
    // No window is needed: the tests use the host for its modified mark.
    CWnd* GetWnd() override { return nullptr; }
};

// Stands for an item whose range is that of the main graph and which therefore has none of its own
// to edit.
class CLinkedItem : public CT2Report {
public:
    bool HasGraphData() const override { return true; }
};

class PressureRangeDialogTest : public testing::Test {
protected:
    // Works off events still waiting from one dialog, so that they do not reach the next test.
    void TearDown() override {
        NPlatform::ProcessUiEvents();
        NPlatform::PumpMessages();
    }
    CTempHome home;
    CScriptedDialogRunner runner;
    // Declared after the runner, so it is destroyed before it and does not refer to a runner that
    // is gone.
    NPlatform::CScopedDialogRunner scoped{runner};
    CHostView host;
};

TEST_F(PressureRangeDialogTest, AnItemOnTheMainGraphsRangeOpensNothing) {
    CLinkedItem linked;
    // False means nothing was changed; no dialog may even be opened, as the runner's empty list
    // shows.
    EXPECT_FALSE(linked.EditPressureRange(&host));
    EXPECT_TRUE(runner.Dialogs().empty());
    EXPECT_FALSE(host.IsModified());
}

TEST_F(PressureRangeDialogTest, OkWritesTheRangeAndMarksTheHost) {
    CT2Report item;
    item.SetTitle(CStr(u"Main graph"));
    CStr caption;
    // Plays the user while the dialog is open. The caption is copied here, because the dialog no
    // longer exists once the edit returns.
    runner.OnNextDialog([&caption](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        caption = CStr(dialog.GetWindowText());
        TypePressureRange(dialog, u"10", u"2000");
        PressRangeOk(dialog);
        // OK was pressed just before, and that decides: the edit is expected to return true in
        // spite of this value.
        return IDCANCEL;
    });
    EXPECT_TRUE(item.EditPressureRange(&host));
    ASSERT_EQ(runner.Dialogs().size(), 1u);
    EXPECT_EQ(runner.Dialogs()[0], IDD_PRESSURE_RANGE);
    EXPECT_EQ(caption, CStr(u"Main graph"));
    EXPECT_DOUBLE_EQ(item.GetPressureRange().first.GetValue(), 10);
    EXPECT_DOUBLE_EQ(item.GetPressureRange().second.GetValue(), 2000);
    EXPECT_TRUE(host.IsModified());
}

TEST_F(PressureRangeDialogTest, CancelLeavesTheItemAndTheHost) {
    CT2Report item;
    runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        // Typing goes to the control with the focus, so the focus must have arrived before the
        // keys are sent.
        dialog.GetDlgItem(IDC_RANGE_PRESSURE_MIN)->SetFocus();
        NPlatform::ProcessUiEvents();
        NPlatform::SimulateTyping(u"10");
        NPlatform::ProcessUiEvents();
        // The typed 10 is in the field but not confirmed, so the item must keep its minimum.
        return IDCANCEL;
    });
    EXPECT_FALSE(item.EditPressureRange(&host));
    EXPECT_EQ(item.GetPressureRange().first.GetValue(), DT2Pressure::Formatter().GetMinimum());
    EXPECT_FALSE(host.IsModified());
}

} // namespace

namespace {

TEST(ReportListPresetTest, ANewMethodReachesTheGraphsAndTheTable) {
    std::unique_ptr<IReportListData> data = MakeCurrentReportListData();
    ASSERT_EQ(data->GetItemCount(), 21u);
    // Access goes through the preset interface, which gives null for positions that hold a plain
    // definition.
    IReportListItem* table = data->GetItem(POSITION_TABLE);
    IReportListItem* graph = data->GetItem(5);
    ASSERT_TRUE(table && graph);
    EXPECT_EQ(table->GetItemKind(), EPresetItemKind::PorosimetryTable);
    EXPECT_EQ(graph->GetItemKind(), EPresetItemKind::PorosimetryGraph);
    // Kinds that come later are plain definitions for now: nothing to preset.
    EXPECT_EQ(data->GetItem(POSITION_USER_DEFINED), nullptr);
    EXPECT_EQ(data->GetItem(21), nullptr);

    // Switched on before the preset, which must change the settings without turning the item off
    // again.
    graph->SetEnabled(true);
    graph->ApplyPreset(1);
    // MakeCurrentReportListData builds this type, so the cast can reach the list behind the
    // interface and show that the changes arrived there.
    auto& list = static_cast<CHgReportListData&>(*data).GetList();
    const CT2Report* item = list.GetReport(5);
    EXPECT_TRUE(item->IsEnabled());
    EXPECT_EQ(item->GetTitle(), list.GetReport(POSITION_MAIN_GRAPH)->GetTitle());
    EXPECT_EQ(data->CountEnabledReports(), 1);
}

} // namespace

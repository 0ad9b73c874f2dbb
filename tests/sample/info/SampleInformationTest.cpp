/*
 * Checks the sample information record: its defaults, editing by index, reading of old binary
 * versions, and the report made from it. Helpers assemble records in the field order of a given
 * version, ReadRecord loads them, and getters or a second WriteRecord show the result. The
 * porosimetry record adds an assembly mass, user parameters and, in old records, a material. File
 * tests follow that material into a subset of its own, and report tests compare table rows by
 * label.
 */
#include "ReportTextSupport.h"
#include "SampleTestSupport.h"
#include "reportsys/model/ReportModel.h"
#include "sample/info/SampleInfoStrings.h"
#include "sample/info/SampleInformationBase.h"
#include "sample/info/T2SampleInfo.h"
#include "sample/measured/T2CollectedData.h"
#include "sample/measured/T2PenetrometerProp.h"
#include "tests/core/CatalogueTestSupport.h"
#include "tests/core/ContainerCheck.h"

#include <gtest/gtest.h>

namespace {

class CTestInfo : public CSampleInformationBase {
public:
    CTestInfo() : CSampleInformationBase(static_cast<Hub*>(nullptr)) {}
    WORD GetSubsetType() const override { return 626; }
};

CStr T(const char* text) {
    CStr result;
    result = text;
    return result;
}

// The narrow identification block of versions 2 to 14.
CRecordBytes& NarrowIdentBlock(CRecordBytes& bytes) {
    // Order and widths must match the reader: 51 + 41 + 41 for the texts, two words, and 3 x 21
    // for the captions, 200 bytes together. The words are the hide flags of texts 2 and 3, so the
    // 1 is why tests below find text 3 hidden.
    return bytes.Narrow("S-1", 51)
        .Narrow("Op", 41)
        .Narrow("Sub", 41)
        .U16(0)
        .U16(1)
        .Narrow("Cap1", 21)
        .Narrow("Cap2", 21)
        .Narrow("Cap3", 21);
}

// Among the counts passed are 676 for the indexed texts, one for each pair AA to ZZ (26 x 26), and
// 680, which also covers the four extra texts behind them.
CRecordBytes& EmptyTexts(CRecordBytes& bytes, int count) {
    for (int i = 0; i < count; ++i)
        bytes.Text(CStr());
    return bytes;
}

TEST(SampleInformationNameSuffix, IndexFromTheLastTwoLetters) {
    // A name counts when it has exactly eight characters. Its last two letters, in upper or lower
    // case, give (first - A) x 26 + (second - A) + 1: BA is 26 + 0 + 1 = 27 and ZZ is 650 + 25 + 1
    // = 676. A digit in the last place adds nothing, so B1 stays at 26, while a digit before it
    // makes the index 0.
    const struct {
        const char* name;
        int index;
    } cases[] = {{"xxxxxxAA", 1},  {"xxxxxxAZ", 26},  {"xxxxxxBA", 27}, {"xxxxxxZZ", 676},
                 {"xxxxxxAb", 2},  {"xxxxxxzz", 676}, {"xxxxxx12", 0},  {"xxxxxA", 0},
                 {"xxxxxxxAA", 0}, {"xxxxxxB1", 26},  {"xxxxxx1B", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(CSampleInformationBase::NameSuffixIndex(T(c.name)), c.index) << c.name;
}

TEST(SampleInformationDefaults, NewRecord) {
    CTestInfo info;
    EXPECT_EQ(info.GetIdentText(1), CStr(u"$"));
    EXPECT_FALSE(info.IsTextHidden(1));
    EXPECT_FALSE(info.IsTextHidden(2));
    EXPECT_TRUE(info.IsTextHidden(4));
    EXPECT_TRUE(info.IsTextHidden(5));
    EXPECT_EQ(info.GetCaption(1), CStr(kIdsIdentCaption1));
    EXPECT_EQ(info.GetMethodText(), CStr(kIdsDefaultMethod));
    EXPECT_DOUBLE_EQ(info.GetMasses().grossMass.GetValue(), 2.0);
    // The texts are numbered 1 to 4. Indexes 0 and 5 are outside and must give an empty text; 5
    // also counts as hidden above.
    EXPECT_TRUE(info.GetIdentText(0).IsEmpty());
    EXPECT_TRUE(info.GetIdentText(5).IsEmpty());
}

TEST(SampleInformationEdit, PlaceholderAndIndexedTexts) {
    CTestInfo info;
    info.SetIdentText(2, T("op $ and $"));
    info.ReplaceIdPlaceholder(1, T("ID7"));
    info.ReplaceIdPlaceholder(2, T("ID7"));
    info.ReplaceIdPlaceholder(4, T("ID7"));
    EXPECT_EQ(info.GetIdentText(1), T("ID7"));
    EXPECT_EQ(info.GetIdentText(2), T("op ID7 and ID7"));
    // Index 0 lands in slot 1, and 676 is the last slot. The text for 677 is dropped, and reading
    // 677 gives an empty text.
    info.SetIndexedText(T("first"), 0);
    info.SetIndexedText(T("last"), 676);
    info.SetIndexedText(T("beyond"), 677);
    EXPECT_EQ(info.GetIndexedText(1), T("first"));
    EXPECT_EQ(info.GetIndexedText(676), T("last"));
    EXPECT_TRUE(info.GetIndexedText(677).IsEmpty());
}

TEST(SampleInformationStream, WritesTheNewestAndReadsItBack) {
    CTestInfo info;
    info.SetIdentText(1, T("S-42"));
    info.SetIdentText(3, T("lab"));
    info.SetHideFlag(4, 0);
    info.SetNotes(T("note"));
    info.SetMethodText(T("method A"));
    info.SetIndexedText(T("row 30"), 30);
    info.SetExtraText(4, T("x4"));
    info.SetCollectedDataType(COLLECTED_DATA_ENTERED);
    info.GetMasses().massType = CSampleMass::MASS_FROM_TARE_AND_GROSS;
    info.GetMasses().sampleMass.SetValue(0.5);
    info.GetMasses().density.SetValue(2.5);
    const std::string bytes = WriteRecord(info);
    ASSERT_EQ(bytes.size(), info.GetSize());
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 18);

    CTestInfo back;
    ASSERT_EQ(ReadRecord(back, bytes), 1);
    EXPECT_EQ(back.GetIdentText(1), T("S-42"));
    EXPECT_EQ(back.GetIdentText(3), T("lab"));
    EXPECT_FALSE(back.IsTextHidden(4));
    EXPECT_EQ(back.GetNotes(), T("note"));
    EXPECT_EQ(back.GetMethodText(), T("method A"));
    EXPECT_EQ(back.GetIndexedText(30), T("row 30"));
    EXPECT_EQ(back.GetExtraText(4), T("x4"));
    EXPECT_EQ(back.GetCollectedDataType(), COLLECTED_DATA_ENTERED);
    EXPECT_TRUE(back.GetMasses() == info.GetMasses());
    EXPECT_EQ(WriteRecord(back), bytes);
}

TEST(SampleInformationStream, Version1ReadsFortyByteTexts) {
    CRecordBytes bytes;
    // The order is version, sample mass, data type. This record has no density, notes, fourth text
    // or method text, so the checks expect defaults: density 1.0, an empty and hidden text 4, and
    // the default method.
    bytes.U8(1).F64(0.25).U16(0);
    bytes.Narrow("Sample one", 40).Narrow("Oper", 40).Narrow("Subm", 40).U16(0).U16(1);
    bytes.Narrow("C1", 40).Narrow("C2", 40).Narrow("C3", 40);
    CTestInfo info;
    ASSERT_EQ(ReadRecord(info, bytes.Str()), 1);
    EXPECT_EQ(info.GetIdentText(1), T("Sample one"));
    EXPECT_EQ(info.GetCaption(3), T("C3"));
    EXPECT_TRUE(info.IsTextHidden(3));
    EXPECT_TRUE(info.IsTextHidden(4));
    EXPECT_TRUE(info.GetIdentText(4).IsEmpty());
    EXPECT_DOUBLE_EQ(info.GetMasses().sampleMass.GetValue(), 0.25);
    EXPECT_DOUBLE_EQ(info.GetMasses().density.GetValue(), 1.0);
    EXPECT_EQ(info.GetMethodText(), CStr(kIdsDefaultMethod));
}

// Version 12: the density out of range is replaced, and the fourth text arrives.
TEST(SampleInformationStream, Version12ReplacesAnImpossibleDensity) {
    for (const double stored : {0.0005, 600.0, 2.75}) {
        CRecordBytes bytes;
        bytes.U8(12).F64(1.5).U16(0);
        NarrowIdentBlock(bytes).Narrow("notes here", 512).F64(stored).U16(7);
        EmptyTexts(bytes, 676).Text(T("e1")).Text(T("e2")).Text(T("e3")).Text(T("e4"));
        // Flag, text and caption of the fourth entry stand at the end here, not in the
        // identification block. The flag 0 shows the text, against the hidden default.
        bytes.Raw(std::string(18, '\0')).U16(0).Narrow("Fourth", 41).Narrow("Cap4", 21);
        CTestInfo info;
        ASSERT_EQ(ReadRecord(info, bytes.Str()), 1) << stored;
        EXPECT_DOUBLE_EQ(info.GetMasses().density.GetValue(), stored == 2.75 ? 2.75 : 1.0);
        EXPECT_EQ(info.GetSpareWord(), 7);
        EXPECT_EQ(info.GetNotes(), T("notes here"));
        EXPECT_EQ(info.GetExtraText(3), T("e3"));
        EXPECT_FALSE(info.IsTextHidden(4));
        EXPECT_EQ(info.GetIdentText(4), T("Fourth"));
        EXPECT_EQ(info.GetCaption(4), T("Cap4"));
        EXPECT_TRUE(info.IsTextHidden(3));
    }
}

TEST(SampleInformationStream, Version14ReadsTheShortCode) {
    CRecordBytes bytes;
    bytes.U8(14).F64(1.5).U16(1);
    NarrowIdentBlock(bytes).Narrow("", 512).F64(3.0).U16(0);
    // XYZ fills its 3-byte field and leaves no room for a terminating zero, so the reader has to
    // take the length from the width.
    EmptyTexts(bytes, 680).Raw(std::string(18, '\0')).U16(1).Narrow("", 41).Narrow("", 21).Narrow("XYZ", 3);
    CTestInfo info;
    ASSERT_EQ(ReadRecord(info, bytes.Str()), 1);
    EXPECT_EQ(info.GetShortCode(), T("XYZ"));
    EXPECT_EQ(info.GetCollectedDataType(), 1);
    EXPECT_DOUBLE_EQ(info.GetMasses().density.GetValue(), 3.0);
}

// Versions 15 to 17 carry strings; only 17 has the method text; 18 moves the mass into its record.
CRecordBytes StringForm(int version) {
    // The four texts stand together here, while version 12 keeps the fourth at its end. 0.75 is
    // the sample mass and 4.5 the density; the latter is not the default 1.0, so a lost density
    // would show.
    CRecordBytes bytes;
    bytes.U8(version).F64(0.75).U16(0);
    bytes.Text(T("id1")).Text(T("id2")).Text(T("id3")).Text(T("id4")).U16(0).U16(0).U16(0);
    EmptyTexts(bytes, 5).F64(4.5).U16(3);
    EmptyTexts(bytes, 680).Raw(std::string(18, '\0')).Text(T("SC"));
    if (version >= 17)
        bytes.Text(T("from method"));
    return bytes;
}

TEST(SampleInformationStream, Version17ReadsTheMethodAndMovesTheMass) {
    CTestInfo info;
    ASSERT_EQ(ReadRecord(info, StringForm(17).Str()), 1);
    EXPECT_EQ(info.GetMethodText(), T("from method"));
    EXPECT_EQ(info.GetIdentText(4), T("id4"));
    EXPECT_DOUBLE_EQ(info.GetMasses().sampleMass.GetValue(), 0.75);
    EXPECT_DOUBLE_EQ(info.GetMasses().density.GetValue(), 4.5);
    const std::string rewritten = WriteRecord(info);
    CTestInfo back;
    ASSERT_EQ(ReadRecord(back, rewritten), 1);
    EXPECT_DOUBLE_EQ(back.GetMasses().sampleMass.GetValue(), 0.75);
    // The newest form begins with the data type, not with a mass.
    EXPECT_EQ(rewritten.substr(0, 3), CRecordBytes().U8(18).U16(0).Str());

    // A version 16 record gives an empty method text, unlike version 1, which gets the default
    // one.
    CTestInfo v16;
    ASSERT_EQ(ReadRecord(v16, StringForm(16).Str()), 1);
    EXPECT_TRUE(v16.GetMethodText().IsEmpty());
}

TEST(SampleInformationStream, DamagedOrNewerRecordsReset) {
    CTestInfo info;
    info.SetIdentText(1, T("kept?"));
    std::string bytes = StringForm(17).Str();
    // The 5 missing bytes belong to the last text, so the fields before it, id1 among them, are
    // complete. The read still fails as a whole: neither the earlier text nor id1 remains, but the
    // default $.
    ASSERT_EQ(ReadRecord(info, bytes.substr(0, bytes.size() - 5)), 0);
    EXPECT_EQ(info.GetIdentText(1), CStr(u"$"));
    EXPECT_EQ(ReadRecord(info, CRecordBytes().U8(19).U16(0).Str()), 0);
}

// The porosimetry information: the assembly mass, three user parameters and the material.
std::string UserParameterBytes(int count) {
    TDynamicTableDC<CUserParameter> table;
    table.SetSize(static_cast<WORD>(count));
    for (WORD i = 0; i < table.GetCount(); ++i) {
        table[i].m_name = T("P");
        // The value tells the position, 10.0 for the first entry and 11.0 for the second, so a
        // test can see which stored entry it got.
        table[i].m_value = 10.0 + i;
        table[i].m_hidden = 0;
    }
    return WriteRecord(table);
}

std::string LegacyMaterialBytes() {
    CRecordBytes bytes;
    bytes.U8(1)
        .U8(2)
        .Narrow("Sandstone", 21)
        .U16(1)
        .U16(0)
        .F64(2.2)
        .F64(2.4)
        .F64(7.5)
        .F64(0.05)
        .U16(1)
        .F64(20.0);
    return bytes.Str();
}

TEST(T2SampleInfoStream, Version6EndsAfterTheAssemblyMass) {
    CRecordBytes bytes;
    bytes.U8(6).F64(1.5).U16(0);
    // 55.5 is the last field. No parameters follow, yet the list must still have its three
    // entries, the first of them checked to be hidden.
    NarrowIdentBlock(bytes).Narrow("", 512).F64(2.0).U16(0).F64(55.5);
    CT2SampleInfo info(static_cast<CCoordSubset*>(nullptr));
    ASSERT_EQ(ReadRecord(info, bytes.Str()), 1);
    EXPECT_DOUBLE_EQ(info.GetAssemblyMass().GetValue(), 55.5);
    ASSERT_EQ(info.GetUserParameters().GetCount(), 3);
    EXPECT_EQ(info.GetUserParameters()[0].m_hidden, 1);
}

TEST(T2SampleInfoStream, OldMaterialMovesToTheMaterialProperties) {
    CRecordBytes bytes;
    // Behind the base record come the assembly mass 60.0, a version byte for the porosimetry part,
    // the user parameters and, with version 1, the material. Two parameters are stored, so the
    // third is filled in as a hidden default.
    bytes.Raw(StringForm(17).Str()).F64(60.0).U8(1).Raw(UserParameterBytes(2)).Raw(LegacyMaterialBytes());
    CT2SampleInfo info(static_cast<CCoordSubset*>(nullptr));
    ASSERT_EQ(ReadRecord(info, bytes.Str()), 1);
    ASSERT_EQ(info.GetUserParameters().GetCount(), 3);
    EXPECT_DOUBLE_EQ(info.GetUserParameters()[1].m_value, 11.0);
    EXPECT_EQ(info.GetUserParameters()[2].m_hidden, 1);
    const auto material = info.GetMaterialProp();
    EXPECT_EQ(material->GetName(), T("Sandstone"));
    EXPECT_DOUBLE_EQ(material->betSurfaceArea.GetValue(), 7.5);
    EXPECT_DOUBLE_EQ(material->thirdDensity.GetValue(), 2.4);
    EXPECT_DOUBLE_EQ(material->pressure.GetValue(), 20.0);

    const std::string written = WriteRecord(info);
    EXPECT_EQ(written.size(), info.GetSize());
    CT2SampleInfo back(static_cast<CCoordSubset*>(nullptr));
    ASSERT_EQ(ReadRecord(back, written), 1);
    // The written record has no material in it, so a reader without a file ends with the default
    // Garnet, not Sandstone. The two objects differ, yet both write the same bytes.
    EXPECT_EQ(back.GetMaterialProp()->GetName(), T("Garnet"));
    EXPECT_DOUBLE_EQ(back.GetAssemblyMass().GetValue(), 60.0);
    EXPECT_EQ(WriteRecord(back), written);
}

TEST(T2SampleInfoStream, MoreStoredParametersStillGiveThree) {
    CRecordBytes bytes;
    // Five entries with the values 10.0 to 14.0 are stored; the list is cut to three, and the
    // third keeps 10.0 + 2 = 12.0.
    bytes.Raw(StringForm(17).Str()).F64(60.0).U8(2).Raw(UserParameterBytes(5)).F64(1.0);
    CT2SampleInfo info(static_cast<CCoordSubset*>(nullptr));
    ASSERT_EQ(ReadRecord(info, bytes.Str()), 1);
    EXPECT_EQ(info.GetUserParameters().GetCount(), 3);
    EXPECT_DOUBLE_EQ(info.GetUserParameters()[2].m_value, 12.0);
}

// A sample root for the file tests.
class CInfoRoot : public CCoordSubset {
public:
    CInfoRoot(Hub* hub, const CFileSpec& spec, int mode) : CCoordSubset(hub, spec, mode, 1) {
        // Binding has to come before the information is built, because that step already loads the
        // stored data. Called from this constructor body, binding also finds this class's
        // overrides, which a virtual call in the base constructor would not reach.
        BindNoRead();
        info = std::make_unique<CT2SampleInfo>(this);
    }
    // Releases the information first, while the root whose pointer it was given is still a
    // complete CInfoRoot.
    ~CInfoRoot() override { info.reset(); }
    WORD GetSubsetType() const override { return 625; }
    void Clear() override {}
    std::size_t GetSize() const override { return 1; }
    std::unique_ptr<CT2SampleInfo> info;
};

class T2SampleInfoFileTest : public NCatalogueTest::CCatalogueTest {};

// An old file has no material subset: the values of its information record must not be lost to the
// defaults when the information is read again.
TEST_F(T2SampleInfoFileTest, OldFileKeepsItsMaterialOnEveryRead) {
    CRecordBytes bytes;
    bytes.Raw(StringForm(17).Str()).F64(60.0).U8(1).Raw(UserParameterBytes(3)).Raw(LegacyMaterialBytes());
    {
        // The file first gets a subset of another type and is closed at the end of the block. The
        // old information record is added in a second session, so there is no material subset.
        CSubsetFile file(nullptr, Spec("old.smp"), CHubKey{}, 2);
        ASSERT_TRUE(file.IsValid());
        NCatalogueTest::CPayloadItem filler(777, "");
        ASSERT_TRUE(file.WriteSubset(filler));
        ASSERT_TRUE(file.Commit());
    }
    // The information record as an old program stored it.
    {
        NCatalogueTest::CRawSubsetItem raw(kT2SampleInfoType, bytes.Str());
        CSubsetFile file(nullptr, Spec("old.smp"), CHubKey{}, 2);
        ASSERT_TRUE(file.WriteSubset(raw));
        ASSERT_TRUE(file.Commit());
    }
    CInfoRoot root(&catalogue, Spec("old.smp"), HUB_EXCLUSIVE);
    ASSERT_TRUE(root.IsBound());
    // Building the root has already read the record. The ReadSubset below is the second read,
    // which finds no material subset and must leave Sandstone in place rather than fall back to
    // Garnet.
    EXPECT_EQ(root.info->GetMaterialProp()->GetName(), T("Sandstone"));
    EXPECT_TRUE(root.info->ReadSubset(root.GetSubsetFile()));
    EXPECT_EQ(root.info->GetMaterialProp()->GetName(), T("Sandstone"));

    // Saved, the material has a subset of its own and the record loses its old part.
    ASSERT_TRUE(root.info->WriteSubset(root.GetSubsetFile()));
    ASSERT_TRUE(root.GetSubsetFile()->Commit());
    EXPECT_EQ(NContainerCheck::CheckContainerFile(PathOf("old.smp")), "");
    CInfoRoot back(&catalogue, Spec("old.smp"), HUB_READ);
    EXPECT_EQ(back.info->GetMaterialProp()->GetName(), T("Sandstone"));
    EXPECT_DOUBLE_EQ(back.info->GetMaterialProp()->pressure.GetValue(), 20.0);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Report texts

namespace {

using NReportText::Labels;
using NReportText::Rows;
using NReportText::ValueOf;

std::string S(UINT id) {
    return CStr(id).GetNarrow();
}

TEST(SampleInformationReport, RowsFollowTheMassEntryAndHiddenTexts) {
    struct Case {
        const char* name;
        DWORD massType;
        WORD hide2, hide4;
        WORD dataType;
        std::vector<std::string> labels;
    };
    const std::vector<std::string> tareRows = {S(kIdsMassEntryLabel), S(kIdsTareMassLabel),
                                               S(kIdsGrossMassLabel), S(kIdsSampleMassLabel),
                                               S(kIdsSampleDensityLabel)};
    // The expected labels include their order. Hiding text 2 removes the Operator row, showing
    // text 4 adds one, and the tare and gross entry puts its two rows ahead of the sample mass.
    // With an entered mass those two are absent.
    const Case cases[] = {
        {"defaults: text 4 hidden",
         CSampleMass::MASS_ENTERED,
         0,
         1,
         COLLECTED_DATA_MEASURED,
         {S(kIdsMethodLabel), "Sample:", "Operator:", "Submitter:", S(kIdsMassEntryLabel),
          S(kIdsSampleMassLabel), S(kIdsSampleDensityLabel), S(kIdsDataTypeLabel), S(kIdsProgramLabel),
          S(kIdsNotesLabel)}},
        {"tare and gross, text 2 hidden, text 4 shown",
         CSampleMass::MASS_FROM_TARE_AND_GROSS,
         1,
         0,
         COLLECTED_DATA_ENTERED,
         {S(kIdsMethodLabel), "Sample:", "Submitter:", "Text 4:", tareRows[0], tareRows[1], tareRows[2],
          tareRows[3], tareRows[4], S(kIdsDataTypeLabel), S(kIdsProgramLabel), S(kIdsNotesLabel)}},
    };
    for (const Case& c : cases) {
        CTestInfo info;
        info.GetMasses().massType = c.massType;
        info.SetHideFlag(2, c.hide2);
        info.SetHideFlag(4, c.hide4);
        info.SetCollectedDataType(c.dataType);
        info.SetNotes(T("dried at 110 C"));
        CReportModel model;
        CReportTypeData* type = model.AddReportType(T("Info"));
        // The returned item is the last one added, here the information table itself. Another kind
        // of item would give null, which the next assertion catches.
        const auto* table =
            dynamic_cast<const CReportTableData*>(info.AppendReportText(type, &model, nullptr));
        ASSERT_NE(table, nullptr) << c.name;
        EXPECT_EQ(table->GetTitle(), CStr()) << c.name;
        const auto rows = Rows(table);
        EXPECT_EQ(Labels(rows), c.labels) << c.name;
        EXPECT_EQ(ValueOf(rows, S(kIdsNotesLabel)), "dried at 110 C") << c.name;
        EXPECT_EQ(ValueOf(rows, S(kIdsDataTypeLabel)),
                  S(c.dataType == COLLECTED_DATA_ENTERED ? kIdsDataEntered : kIdsDataCollected))
            << c.name;
        EXPECT_EQ(ValueOf(rows, S(kIdsMassEntryLabel)),
                  S(c.massType == CSampleMass::MASS_ENTERED ? kIdsMassEntered : kIdsMassFromTareAndGross))
            << c.name;
    }
}

TEST(SampleInformationReport, AnEmptyMethodTextIsLeftOut) {
    CTestInfo info;
    info.SetMethodText(CStr());
    CReportModel model;
    CReportTypeData* type = model.AddReportType(T("Info"));
    const auto rows =
        Rows(dynamic_cast<const CReportTableData*>(info.AppendReportText(type, &model, nullptr)));
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front().first, "Sample:");
}

TEST_F(T2SampleInfoFileTest, ReportTextNamesTheFileAndFollowsWithMaterialAndPenetrometer) {
    CInfoRoot root(&catalogue, Spec("rep.smp"), HUB_EXCLUSIVE);
    ASSERT_TRUE(root.IsBound());
    // Attribute 0 of the file supplies the program row and attribute 8 the registered row.
    // Attribute 8 is set after the first report, so that row is missing there and appears in the
    // second.
    root.GetSubsetFile()->SetAttribute(0, T("hgporo"));
    auto pen = std::make_shared<CT2PenetrometerProp>(static_cast<Hub*>(nullptr));
    pen->m_assemblyMass.SetValue(64.25);
    root.info->SetPenetrometerProp(pen);
    root.info->GetAssemblyMass().SetValue(180.5);
    root.info->GetMasses().sampleMass.SetValue(1.5);

    CReportModel model;
    CReportTypeData* type = model.AddReportType(T("Info"));
    CReportTableData* previous = type->AddTable();
    const CReportDataItemBase* last = root.info->AppendReportText(type, &model, previous);
    const auto tables = NReportText::Tables(*type);
    ASSERT_EQ(tables.size(), 4u); // the anchor, the information, material, penetrometer
    EXPECT_EQ(last, tables[3]);
    EXPECT_EQ(tables[1]->GetTitle(), CStr(kIdsInfoTitle));
    const auto rows = Rows(tables[1]);
    EXPECT_EQ(ValueOf(rows, S(kIdsProgramLabel)), "hgporo");
    EXPECT_EQ(ValueOf(rows, S(kIdsRegisteredLabel)), "<missing>"); // attribute 8 empty
    // Searching backwards from position 0 tests for a prefix, so whatever follows the number in
    // the cell does not matter.
    EXPECT_EQ(ValueOf(rows, S(19094)).rfind("64.25", 0), 0u);
    EXPECT_EQ(ValueOf(rows, S(kIdsInfoAssemblyMass)).rfind("180.5", 0), 0u);
    EXPECT_EQ(ValueOf(rows, S(kIdsSampleMassLabel)).rfind("1.5", 0), 0u);
    // The porosimetry form lists no mass entry or density rows.
    EXPECT_EQ(ValueOf(rows, S(kIdsMassEntryLabel)), "<missing>");
    EXPECT_EQ(ValueOf(rows, S(kIdsSampleDensityLabel)), "<missing>");
    EXPECT_EQ(tables[2]->GetTitle(), CStr(19105));

    root.GetSubsetFile()->SetAttribute(8, T("LAB-0042"));
    CReportModel second;
    CReportTypeData* again = second.AddReportType(T("Info"));
    root.info->AppendReportText(again, &second, nullptr);
    // No anchor table is passed this time, so the information is table 0, not 1.
    const auto rows2 = Rows(NReportText::Tables(*again).at(0));
    EXPECT_EQ(ValueOf(rows2, S(kIdsRegisteredLabel)), "LAB-0042");
}

TEST(T2SampleInfoReport, WithoutPenetrometerTheInformationAndMaterialOnly) {
    CT2SampleInfo info(static_cast<CCoordSubset*>(nullptr));
    CReportModel model;
    CReportTypeData* type = model.AddReportType(T("Info"));
    info.AppendReportText(type, &model, nullptr);
    const auto tables = NReportText::Tables(*type);
    ASSERT_EQ(tables.size(), 2u);
    // The row for the penetrometer's mass vanishes with the penetrometer, whereas the program row
    // stays with an empty value: missing and empty are different results of ValueOf.
    EXPECT_EQ(ValueOf(Rows(tables[0]), S(19094)), "<missing>");
    EXPECT_EQ(ValueOf(Rows(tables[0]), S(kIdsProgramLabel)), ""); // no file, no attribute
}

} // namespace

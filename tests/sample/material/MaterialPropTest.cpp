/*
 * Checks how material properties are read from records of several versions, copied from a
 * description, kept in a file of their own and listed in a report. Head and Tail build the parts
 * of a property record that the versions share, and the stream tests put the version-dependent
 * values between and after them. Reading fills in what an older record lacks, while a record that
 * ends too early puts the object back to its defaults. The report test compares the rows of the
 * table with the three flags that switch values on and off.
 */
#include "ReportTextSupport.h"
#include "SampleTestSupport.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportStrings.h"
#include "sample/material/MaterialStrings.h"
#include "sample/material/T2MaterialProp.h"
#include "tests/core/CatalogueTestSupport.h"
#include "tests/core/ContainerCheck.h"

#include <gtest/gtest.h>

namespace {

using NCatalogueTest::Text;

// The body of a material-properties record up to the second density.
CRecordBytes& Head(CRecordBytes& bytes, int version) {
    // After the version come the name, the surface area 12.5, the densities flag and the first and
    // second density. The reference is returned so that calls can be chained.
    return bytes.U8(version).Text(Text("Quartz")).F64(12.5).U16(1).F64(2.1).F64(2.6);
}

// Appends the two flagged values that follow the densities: the formation factor 0.5 and the
// pressure 300, each after a word of 1 that switches it on.
CRecordBytes& Tail(CRecordBytes& bytes) {
    return bytes.U16(1).F64(0.5).U16(1).F64(300.0);
}

// Version 2 added the two compressibilities at the end, and version 3 put the third density
// between Head and Tail, so the loop inserts each only from its own version on.
TEST(MaterialPropStream, OlderVersionsFillTheMissingValues) {
    for (int version = 1; version <= 3; ++version) {
        CRecordBytes bytes;
        Head(bytes, version);
        if (version >= 3)
            bytes.F64(3.3);
        Tail(bytes);
        if (version >= 2)
            bytes.F64(-1e-6).F64(1e-12);
        CT2MaterialProp prop(static_cast<CCoordSubset*>(nullptr));
        ASSERT_EQ(ReadRecord(prop, bytes.Str()), 1) << version;
        EXPECT_EQ(prop.GetName(), Text("Quartz"));
        EXPECT_DOUBLE_EQ(prop.betSurfaceArea.GetValue(), 12.5);
        // Without a stored third density the second one, 2.6, takes its place.
        EXPECT_DOUBLE_EQ(prop.thirdDensity.GetValue(), version >= 3 ? 3.3 : 2.6) << version;
        EXPECT_DOUBLE_EQ(prop.pressure.GetValue(), 300.0);
        // Version 1 has no compressibilities, so the defaults -2.74e-7 and 2.85e-13 stand in for
        // them.
        EXPECT_DOUBLE_EQ(prop.linearCompressibility.GetValue(), version >= 2 ? -1e-6 : -2.74e-7);
        EXPECT_DOUBLE_EQ(prop.quadraticCompressibility.GetValue(), version >= 2 ? 1e-12 : 2.85e-13);
        const std::string written = WriteRecord(prop);
        EXPECT_EQ(written.size(), prop.GetSize());
        // The first byte written is the version, and it is 3 whichever version was read.
        EXPECT_EQ(static_cast<unsigned char>(written[0]), 3);
    }
}

// The record stops where version 3 expects the third density. Name and area had already been read
// by then, yet the result must show the defaults "Garnet" and 200, not "Quartz" and 12.5.
TEST(MaterialPropStream, DamagedRecordResets) {
    CRecordBytes bytes;
    Head(bytes, 3);
    CT2MaterialProp prop(static_cast<CCoordSubset*>(nullptr));
    EXPECT_EQ(ReadRecord(prop, bytes.Str()), 0);
    EXPECT_EQ(prop.GetName(), Text("Garnet"));
    EXPECT_DOUBLE_EQ(prop.betSurfaceArea.GetValue(), 200.0);
}

TEST(MaterialDescStream, VersionsOneToThree) {
    CRecordBytes v1;
    // Version 1 ends after four numbers and says nothing about pressure, so the flag reads as 0
    // and the pressure as its default 0.1.
    v1.U8(1).Narrow("Old rock", 21).U16(1).U16(0).F64(2.0).F64(2.5).F64(5.0).F64(0.05);
    CMaterialDesc desc;
    ASSERT_EQ(ReadRecord(desc, v1.Str()), 1);
    EXPECT_EQ(desc.name, Text("Old rock"));
    EXPECT_EQ(desc.hasPressure, 0);
    EXPECT_DOUBLE_EQ(desc.pressure.GetValue(), 0.1);
    EXPECT_DOUBLE_EQ(desc.betSurfaceArea.GetValue(), 5.0);

    CRecordBytes v2;
    // Version 2 appends a pressure flag and value. The same object is read into again, so the
    // values from version 1 have to be replaced.
    v2.U8(2).Narrow("Rock", 21).U16(0).U16(1).F64(2.0).F64(2.5).F64(5.0).F64(0.05).U16(1).F64(40.0);
    ASSERT_EQ(ReadRecord(desc, v2.Str()), 1);
    EXPECT_EQ(desc.hasPressure, 1);
    EXPECT_DOUBLE_EQ(desc.pressure.GetValue(), 40.0);

    const std::string v3 = WriteRecord(desc);
    EXPECT_EQ(v3.size(), desc.GetSize());
    CMaterialDesc back;
    ASSERT_EQ(ReadRecord(back, v3), 1);
    EXPECT_EQ(back.name, Text("Rock"));
    EXPECT_EQ(back.hasFormationFactor, 1);
    EXPECT_DOUBLE_EQ(back.pressure.GetValue(), 40.0);
}

TEST(MaterialPropFromDesc, ThirdDensityFollowsAndCompressibilitiesReset) {
    CMaterialDesc desc;
    desc.name = Text("Clay");
    // The description brings no third density of its own to the properties, so the second one,
    // 2.7, is expected in both places.
    desc.secondDensity.SetValue(2.7);
    desc.hasDensities = 1;
    CT2MaterialProp prop(static_cast<CCoordSubset*>(nullptr));
    // Values far from the defaults are set first, because otherwise a copy that left them alone
    // would look the same as a reset.
    prop.linearCompressibility.SetValue(-0.5);
    prop.quadraticCompressibility.SetValue(0.5);
    prop.SetFromDesc(desc);
    EXPECT_EQ(prop.GetText(), Text("Clay"));
    EXPECT_EQ(prop.hasDensities, 1);
    EXPECT_DOUBLE_EQ(prop.thirdDensity.GetValue(), 2.7);
    EXPECT_DOUBLE_EQ(prop.linearCompressibility.GetValue(), -2.74e-7);
    EXPECT_DOUBLE_EQ(prop.quadraticCompressibility.GetValue(), 2.85e-13);
}

class MaterialFileTest : public NCatalogueTest::CCatalogueTest {};

TEST_F(MaterialFileTest, OwnFileCarriesItsAttributes) {
    MakeFile("m.mtp", {{777, ""}});
    {
        CT2MaterialProp prop(&catalogue, Spec("m.mtp"), HUB_EXCLUSIVE);
        ASSERT_TRUE(prop.IsBound());
        prop.SetName(Text("Alumina"));
        prop.thirdDensity.SetValue(3.9);
        ASSERT_TRUE(prop.WriteSubset(prop.GetSubsetFile()));
    }
    EXPECT_EQ(NContainerCheck::CheckContainerFile(PathOf("m.mtp")), "");
    CSubsetFile file(nullptr, Spec("m.mtp"), CHubKey{}, 3);
    EXPECT_EQ(file.GetAttribute(2), Text("MtrlProp"));
    EXPECT_EQ(file.GetAttribute(4), Text("Alumina"));
    EXPECT_EQ(file.GetAttribute(1), Text("V01.00"));
    CT2MaterialProp back(&catalogue, Spec("m.mtp"), HUB_READ);
    EXPECT_EQ(back.GetName(), Text("Alumina"));
    EXPECT_DOUBLE_EQ(back.thirdDensity.GetValue(), 3.9);
}

} // namespace

namespace {

// Turns a string resource id into narrow text, so that expected labels come from the same
// resources as the report's.
std::string S(UINT id) {
    return CStr(id).GetNarrow();
}

TEST(MaterialPropReport, ValuesOfSwitchedOffFlagsAreLeftOut) {
    // Three flag settings, each with the labels expected in order. The flags' own rows are listed
    // even when they are off; only the values behind them disappear. All off gives 7 rows, all on
    // adds 3 + 1 + 1 for 12, and formation alone gives 8.
    struct Case {
        WORD densities, formation, pressure;
        std::vector<UINT> labels;
    };
    const Case cases[] = {
        {0,
         0,
         0,
         {kIdsMaterialName, kIdsMaterialBetArea, kIdsMaterialHasDensities, kIdsMaterialHasFormationFactor,
          kIdsMaterialHasPressure, kIdsMaterialLinearCompress, kIdsMaterialQuadraticCompress}},
        {1,
         1,
         1,
         {kIdsMaterialName, kIdsMaterialBetArea, kIdsMaterialHasDensities, kIdsMaterialFirstDensity,
          kIdsMaterialSecondDensity, kIdsMaterialThirdDensity, kIdsMaterialHasFormationFactor,
          kIdsMaterialFormationFactor, kIdsMaterialHasPressure, kIdsMaterialPressure,
          kIdsMaterialLinearCompress, kIdsMaterialQuadraticCompress}},
        {0,
         1,
         0,
         {kIdsMaterialName, kIdsMaterialBetArea, kIdsMaterialHasDensities, kIdsMaterialHasFormationFactor,
          kIdsMaterialFormationFactor, kIdsMaterialHasPressure, kIdsMaterialLinearCompress,
          kIdsMaterialQuadraticCompress}},
    };
    for (const Case& c : cases) {
        CT2MaterialProp material(static_cast<CCoordSubset*>(nullptr));
        material.SetName(Text("Quartz"));
        material.hasDensities = c.densities;
        material.hasFormationFactor = c.formation;
        material.hasPressure = c.pressure;
        material.firstDensity.SetValue(1.25);
        material.secondDensity.SetValue(2.65);
        // Each case gets a new model, so rows from an earlier case cannot mix in.
        CReportModel model;
        CReportTypeData* type = model.AddReportType(Text("M"));
        const auto* table =
            dynamic_cast<const CReportTableData*>(material.AppendReportText(type, &model, nullptr));
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->GetTitle(), CStr(kIdsMaterialTitle));
        const auto rows = NReportText::Rows(table);
        std::vector<std::string> expected;
        for (UINT id : c.labels)
            expected.push_back(S(id));
        EXPECT_EQ(NReportText::Labels(rows), expected) << c.densities << c.formation << c.pressure;
        EXPECT_EQ(NReportText::ValueOf(rows, S(kIdsMaterialName)), "Quartz");
        EXPECT_EQ(NReportText::ValueOf(rows, S(kIdsMaterialHasDensities)),
                  S(c.densities ? kIdsReportYes : kIdsReportNo));
        if (c.densities != 0) {
            // rfind with position 0 only tests whether the text starts with "1.25", which leaves
            // room for further digits or a unit behind it.
            EXPECT_EQ(NReportText::ValueOf(rows, S(kIdsMaterialFirstDensity)).rfind("1.25", 0), 0u);
            EXPECT_EQ(NReportText::ValueOf(rows, S(kIdsMaterialSecondDensity)).rfind("2.65", 0), 0u);
        }
    }
}

} // namespace

/*
 * Checks the stored forms of the report parameters and of the overlay list, file tables and file
 * rows, then the report rows and the pressure range that older records carry. ParamsBytes composes
 * a record of versions 1 to 7; reading accepts each of them and writing gives version 7. The range
 * tests ask prepared data for its state through the operations of NPreparedFake, which work only
 * while a CInstalled object is alive.
 */
#include "PreparedDataFake.h"
#include "ReportTextSupport.h"
#include "SampleTestSupport.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportStrings.h"
#include "sample/report/ReportStrings.h"
#include "sample/report/T2ReportParams.h"

#include <gtest/gtest.h>

namespace {

CStr T(const std::string& text) {
    CStr result;
    result = text;
    return result;
}

// A path as a file spec keeps it.
CStr P(const std::string& path) {
    return CFileSpec(T(path)).GetPath();
}

// Rows go through the real table's own writing, with "id 0", "id 1" and so on as their ids, so the
// tests that read these bytes know which row an id came from.
std::string TableBytes(const std::vector<std::string>& paths) {
    TDynamicTableDC<TRefDataFile> table;
    table.SetSize(static_cast<WORD>(paths.size()));
    for (WORD i = 0; i < table.GetCount(); ++i) {
        table[i].spec = CFileSpec(T(paths[i]));
        table[i].id = T("id " + std::to_string(i));
    }
    return WriteRecord(table);
}

// A stored parameter record of the version, with recognisable values.
std::string ParamsBytes(int version) {
    CRecordBytes bytes;
    bytes.U8(version);
    // Before version 3, texts sit in fixed narrow fields, 51 for the header and 41 for the logo
    // file.
    if (version >= 3)
        bytes.Text(T("Lab header"));
    else
        bytes.Narrow("Lab header", 51);
    bytes.U16(1).U16(0);
    if (version >= 4) {
        bytes.U16(1).U16(2);
        // Versions 4 and 5 have two more numbers here. The reader has to step over them, or every
        // later field is read from the wrong place.
        if (version < 6)
            bytes.F64(9.0).F64(9.0);
    }
    // Up to version 6 the range is part of the record: its kind, then the pressure limits 1 to
    // 2000 and the pore limits 50 to 90000.
    if (version < 7)
        bytes.U16(1).F64(1.0).F64(2000.0).F64(50.0).F64(90000.0);
    // From version 5 the overlays are a list of paths with a second text each. Before that they
    // were a table of file rows, here with an empty middle row to make a gap.
    if (version >= 5) {
        OverlayList overlays;
        overlays.path[0] = T("/data/o1.smp");
        overlays.second[0] = T("second");
        bytes.Raw(WriteRecord(overlays));
    } else {
        bytes.Raw(TableBytes({"/data/o1.smp", "", "/data/o3.smp"}));
    }
    // A version 1 record ends with the overlays; the file tables, header switch and logo fields
    // came with version 2.
    if (version >= 2) {
        bytes.Raw(TableBytes({"/data/spec1.smp", "/data/spec2.smp"})).Raw(TableBytes({"/data/ref.smp"}));
        if (version < 7)
            bytes.F64(100.0).F64(200000.0);
        bytes.U16(0).U16(1);
        if (version >= 3)
            bytes.Text(T("logo.png"));
        else
            bytes.Narrow("logo.png", 41);
        bytes.F64(0.5).F64(3.0);
    }
    return bytes.Str();
}

class ReportParamsVersionTest : public ::testing::TestWithParam<int> {};

TEST_P(ReportParamsVersionTest, ReadsEveryStoredForm) {
    const int version = GetParam();
    CT2ReportParams params;
    ASSERT_EQ(ReadRecord(params, ParamsBytes(version)), 1);
    EXPECT_EQ(params.headerText, T("Lab header"));
    EXPECT_EQ(params.reductionOptionA, 1);
    EXPECT_EQ(params.reductionOptionB, 0);
    EXPECT_EQ(params.correctCompressibility, version >= 4 ? 1 : 0);
    EXPECT_EQ(params.compressibilitySource, version >= 4 ? 2 : 0);
    EXPECT_EQ(params.hasLegacyRange, version < 7 ? 1 : 0);
    if (version < 7) {
        EXPECT_EQ(params.legacyRangeKind, 1);
        EXPECT_DOUBLE_EQ(params.legacyPressureMax.GetValue(), 2000.0);
        EXPECT_DOUBLE_EQ(params.legacyPoreMin.GetValue(), 50.0);
    }
    // Older overlay rows pass through a file spec, which may change how the path is written, so
    // the expected path does too. From version 5 the stored text is kept as it is.
    EXPECT_EQ(params.overlays.path[0], version >= 5 ? T("/data/o1.smp") : P("/data/o1.smp"));
    EXPECT_EQ(params.overlays.second[0], version >= 5 ? T("second") : CStr());
    if (version < 5) {
        // An empty row leaves its slot empty, so the list ends there.
        EXPECT_EQ(params.overlays.GetCount(), 1);
        EXPECT_EQ(params.overlays.path[2], P("/data/o3.smp"));
    }
    if (version >= 2) {
        ASSERT_EQ(params.specFiles.GetCount(), 2);
        EXPECT_EQ(params.specFiles[1].spec.GetPath(), P("/data/spec2.smp"));
        EXPECT_EQ(params.refFiles[0].id, T("id 0"));
        EXPECT_EQ(params.showHeaderText, 0);
        EXPECT_EQ(params.logoFile, T("logo.png"));
        EXPECT_DOUBLE_EQ(params.logoWidth.GetValue(), 3.0);
        if (version < 7) {
            EXPECT_DOUBLE_EQ(params.legacyParticleMax.GetValue(), 200000.0);
        }
    } else {
        // Version 1 stores neither a logo file nor specification files, so the defaults have to
        // remain.
        EXPECT_EQ(params.logoFile, T("qvnlogo.emf"));
        EXPECT_EQ(params.specFiles.GetCount(), 2);
    }
    const std::string written = WriteRecord(params);
    EXPECT_EQ(written.size(), params.GetSize());
    // Whatever version was read, 7 is written. That is why only a version 7 record can be expected
    // back byte for byte.
    EXPECT_EQ(static_cast<unsigned char>(written[0]), 7);
    if (version == 7) {
        EXPECT_EQ(written, ParamsBytes(7));
    }
}

// The end of Range is exclusive, so this runs versions 1 to 7.
INSTANTIATE_TEST_SUITE_P(Versions, ReportParamsVersionTest, ::testing::Range(1, 8));

TEST(ReportParams, DefaultsAndRefusedVersion) {
    CT2ReportParams params;
    EXPECT_EQ(params.headerText, T("Quorvane Instrument Corporation"));
    EXPECT_DOUBLE_EQ(params.logoHeight.GetValue(), 0.25);
    EXPECT_DOUBLE_EQ(params.legacyPressureMin.GetValue(), 0.1);
    EXPECT_DOUBLE_EQ(params.legacyPoreMax.GetValue(), 50000000.0);
    EXPECT_EQ(params.refFiles.GetCount(), 1);
    EXPECT_TRUE(params.overlays.IsEmpty());
    std::string bytes = ParamsBytes(7);
    // One above the newest version has to be refused. The header is changed first, so finding the
    // default text afterwards shows that a refused read resets the parameters.
    bytes[0] = 8;
    params.headerText = T("changed");
    EXPECT_EQ(ReadRecord(params, bytes), 0);
    EXPECT_EQ(params.headerText, T("Quorvane Instrument Corporation"));
    EXPECT_EQ(ReadRecord(params, ParamsBytes(7).substr(0, 40)), 0);
}

TEST(OverlayListStream, PairsByVersion) {
    const struct {
        int version;
        // Version 1 holds 3 pairs, versions 2 to 4 hold 8 and version 5 holds 25. The second text
        // exists from version 3 on, and fixed fields of 80 give way to texts in version 4.
        int pairs;
    } cases[] = {{1, 3}, {2, 8}, {3, 8}, {4, 8}, {5, 25}};
    for (const auto& c : cases) {
        CRecordBytes bytes;
        bytes.U8(c.version);
        for (int i = 0; i < c.pairs; ++i) {
            const std::string p = "p" + std::to_string(i);
            if (c.version >= 4)
                bytes.Text(T(p)).Text(T("s"));
            else {
                bytes.Narrow(p, 80);
                if (c.version == 3)
                    bytes.Narrow("s", 80);
            }
        }
        OverlayList list;
        // All slots are filled beforehand to show that a short record leaves the rest alone. For
        // version 1, slots 0 to 2 become p0 to p2 and slot 3 still says "kept", so no gap appears
        // and the count stays 25.
        for (CStr& text : list.path)
            text = T("kept");
        ASSERT_EQ(ReadRecord(list, bytes.Str()), 1) << c.version;
        EXPECT_EQ(list.path[c.pairs - 1], T("p" + std::to_string(c.pairs - 1))) << c.version;
        EXPECT_EQ(list.second[0], c.version >= 3 ? T("s") : CStr()) << c.version;
        if (c.pairs < 25) {
            EXPECT_EQ(list.path[c.pairs], T("kept")) << c.version;
        }
        EXPECT_EQ(list.GetCount(), 25) << c.version;
    }
}

TEST(RefFileTable, ResizesToTheStoredCount) {
    CT2RefFileTable one;
    // The stored count sets the size of the table: two rows here, one row below.
    ASSERT_EQ(ReadRecord(one, TableBytes({"/a.smp", "/b.smp"})), 1);
    EXPECT_EQ(one.GetCount(), 2);
    CT2SpecFileTable two;
    ASSERT_EQ(ReadRecord(two, TableBytes({"/a.smp"})), 1);
    EXPECT_EQ(two.GetCount(), 1);
    EXPECT_EQ(two.GetIds().editorTemplateId, 19067);
    EXPECT_EQ(one.GetIds().browseButtonBaseId, 201);
}

TEST(RefFileRow, OlderRowForms) {
    CRecordBytes plain;
    // The oldest row form is a bare path of 80 characters, with no version and no id. From the
    // same bytes CSpecAndID keeps the id it had, while TRefDataFile empties it.
    plain.Narrow("/old/path.smp", 80);
    CSpecAndID keepsId;
    keepsId.id = T("mine");
    std::istringstream is1(plain.Str(), std::ios::binary);
    ASSERT_EQ(keepsId.Read(is1), 1);
    EXPECT_EQ(keepsId.spec.GetPath(), P("/old/path.smp"));
    EXPECT_EQ(keepsId.id, T("mine"));

    TRefDataFile row;
    row.id = T("mine");
    std::istringstream is2(plain.Str(), std::ios::binary);
    ASSERT_EQ(row.Read(is2), 1);
    EXPECT_TRUE(row.id.IsEmpty());

    CRecordBytes marked;
    // A first byte of 0xFF marks the form in which a file spec comes next, followed by an id in a
    // fixed field of 78.
    marked.U8(0xFF);
    std::ostringstream spec(std::ios::binary);
    CFileSpec(T("/x/y.smp")).Write(spec);
    marked.Raw(spec.str()).Narrow("Sample Y", 78);
    TRefDataFile old;
    std::istringstream is3(marked.Str(), std::ios::binary);
    ASSERT_EQ(old.Read(is3), 1);
    EXPECT_EQ(old.spec.GetPath(), P("/x/y.smp"));
    EXPECT_EQ(old.id, T("Sample Y"));

    // A copied row keeps the id but starts without a reference, data or result.
    TRefDataFile copy(old);
    EXPECT_FALSE(copy.HoldsRef());
    EXPECT_EQ(copy.GetData(), nullptr);
    EXPECT_EQ(copy.GetResultCode(), TRefDataFile::kNoResult);
    EXPECT_EQ(copy.id, T("Sample Y"));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Report text and the ranges of old files

namespace {

std::string S(UINT id) {
    return CStr(id).GetNarrow();
}

TEST(ReportParamsReport, CompressibilityRowNamesItsSource) {
    struct Case {
        WORD correct, source;
        std::string value;
    };
    // With the correction off the row says no, whatever the source is. Otherwise the text id is
    // kIdsCompressibilitySource0 plus the source, so the ids of sources 0 to 2 have to stay
    // consecutive.
    const Case cases[] = {
        {0, 2, S(kIdsReportNo)},
        {1, 0, S(kIdsCompressibilitySource0)},
        {1, 1, S(kIdsCompressibilitySource0 + 1)},
        {1, 2, S(kIdsCompressibilitySource0 + 2)},
        {1, 7, "7"}, // a source from a newer program: its number, not an unrelated text
    };
    for (const Case& c : cases) {
        CT2ReportParams params;
        params.correctCompressibility = c.correct;
        params.compressibilitySource = c.source;
        params.reductionOptionA = 1;
        CReportModel model;
        CReportTypeData* type = model.AddReportType(T("P"));
        const auto* table =
            dynamic_cast<const CReportTableData*>(params.AppendReportText(type, &model, nullptr));
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->GetTitle(), CStr(kIdsParamsTitle));
        const auto rows = NReportText::Rows(table);
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[0], NReportText::Row(S(kIdsReductionOptionA), S(kIdsReportYes)));
        // Option B is not set here, so the yes comes from its default.
        EXPECT_EQ(rows[1], NReportText::Row(S(kIdsReductionOptionB), S(kIdsReportYes)));
        EXPECT_EQ(rows[2], NReportText::Row(S(kIdsCorrectCompressibility), c.value)) << c.source;
    }
}

// Parameters as a version-6 stream stores them, with the old range of the given kind.
CT2ReportParams OldParams(WORD kind) {
    // The three pairs of limits have different numbers, so a result shows which pair it was worked
    // out from.
    CT2ReportParams params;
    params.legacyPressureMin.SetValue(5.0);
    params.legacyPressureMax.SetValue(30000.0);
    params.legacyPoreMin.SetValue(100.0);
    params.legacyPoreMax.SetValue(400000.0);
    params.legacyParticleMin.SetValue(1000.0);
    params.legacyParticleMax.SetValue(20000.0);
    params.legacyRangeKind = kind;
    params.hasLegacyRange = 1;
    return params;
}

TEST(ReportParamsLegacyRange, PressuresByTheStoredKind) {
    const NPreparedFake::CInstalled fake;
    NPreparedFake::SFakeData reduced;
    reduced.status = 4;
    struct Case {
        WORD kind;
        double pressureMin, pressureMax;
    };
    // Kind 0 takes the pressures as stored. Kind 1 turns pore sizes into pressures by kWashburn /
    // size, so the ends swap: the largest pore, 400000, gives the lowest pressure.
    const Case cases[] = {
        {0, 5.0, 30000.0},
        {1, NPreparedFake::kWashburn / 400000.0, NPreparedFake::kWashburn / 100.0},
        {2, NPreparedFake::kWashburn / 1000.0 / 2, NPreparedFake::kWashburn / 20000.0 / 2},
    };
    for (const Case& c : cases) {
        const CT2ReportParams params = OldParams(c.kind);
        SLegacyRange range;
        ASSERT_TRUE(params.GetLegacyRange(*NPreparedFake::AsPrepared(&reduced), range)) << c.kind;
        EXPECT_EQ(range.kind, c.kind);
        EXPECT_DOUBLE_EQ(range.pressureMin.GetValue(), c.pressureMin) << c.kind;
        EXPECT_DOUBLE_EQ(range.pressureMax.GetValue(), c.pressureMax) << c.kind;
        // The stored pore and particle limits are passed on unchanged for every kind.
        EXPECT_DOUBLE_EQ(range.poreMin.GetValue(), 100.0);
        EXPECT_DOUBLE_EQ(range.poreMax.GetValue(), 400000.0);
        EXPECT_DOUBLE_EQ(range.particleMin.GetValue(), 1000.0);
        EXPECT_DOUBLE_EQ(range.particleMax.GetValue(), 20000.0);
    }
}

TEST(ReportParamsLegacyRange, RefusedCases) {
    NPreparedFake::SFakeData data;
    // Status 5 is accepted below, as 4 is; 0x12 is not.
    data.status = 5;
    CT2ReportParams params = OldParams(0);
    SLegacyRange range;
    // Without registered prepared-data operations nothing can be asked of the data.
    EXPECT_FALSE(params.GetLegacyRange(*NPreparedFake::AsPrepared(&data), range));

    // Has to come after the first call, which relies on nothing being installed yet; from here to
    // the end of the test the data can be asked.
    const NPreparedFake::CInstalled fake;
    EXPECT_TRUE(params.GetLegacyRange(*NPreparedFake::AsPrepared(&data), range));
    data.status = 0x12; // not reduced
    EXPECT_FALSE(params.GetLegacyRange(*NPreparedFake::AsPrepared(&data), range));
    data.status = 4;
    // Kinds run from 0 to 2. The data is back at an accepted status, so this refusal is due to the
    // kind alone.
    params.legacyRangeKind = 3;
    EXPECT_FALSE(params.GetLegacyRange(*NPreparedFake::AsPrepared(&data), range));
    // A version-7 stream keeps no range of its own.
    CT2ReportParams current;
    ASSERT_EQ(ReadRecord(current, WriteRecord(params)), 1);
    EXPECT_EQ(current.hasLegacyRange, 0);
    EXPECT_FALSE(current.GetLegacyRange(*NPreparedFake::AsPrepared(&data), range));
}

} // namespace

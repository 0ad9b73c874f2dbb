// The stored records of the compressibility and pore-structure items, written field by field:
// older versions, refused versions, round trips, every truncation, and copies.
#include "hgreports/models/compressibility/MaterialCompressibility.h"
#include "hgreports/models/porestructure/PoreStructureReport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

namespace {

// Builds a stored record byte by byte: the constructor puts down one version byte, and each Add
// appends the raw memory of its value, in the machine's own byte order and with no padding between
// fields. Add returns the record itself, so a chain of calls reads in field order.
// CRecord(1).Add<WORD>(1) is three bytes long.
class CRecord {
public:
    explicit CRecord(BYTE version) { m_bytes.push_back(static_cast<char>(version)); }
    // The width written is that of T, so a flag needs its type spelled out: Add(1) would append an
    // int where the record holds a two-byte WORD. A literal such as 20000.0 is already a double. T
    // must be trivially copyable, because its bytes are taken with memcpy.
    template <class T> CRecord& Add(T value) {
        char raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));
        m_bytes.append(raw, sizeof(T));
        return *this;
    }
    const std::string& Bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

// Passes on what Read returns; the tests take nonzero as success and zero as refusal. Bytes left
// over after the last field go unnoticed here.
template <class Item> WORD ReadInto(Item& item, const std::string& bytes) {
    std::istringstream is(bytes);
    return item.Read(is);
}

template <class Item> std::string WriteOf(Item& item) {
    std::ostringstream os;
    // EXPECT rather than ASSERT, because a failing ASSERT returns without a value and cannot be
    // used in a function that returns a string.
    EXPECT_NE(item.Write(os), 0);
    return os.str();
}

// ---- Compressibility ----

void ExpectCompressibilityDefaults(const CMaterialCompressibility& item) {
    // The fit range and the calculation range share the defaults 0.1 to 61000, so only a record
    // that stores different values can tell the two apart.
    EXPECT_EQ(item.GetFit().GetShowGraph(), 1);
    EXPECT_EQ(item.GetFit().GetShowTable(), 0);
    EXPECT_DOUBLE_EQ(item.GetFit().GetFitMinimum().GetValue(), 0.1);
    EXPECT_DOUBLE_EQ(item.GetFit().GetFitMaximum().GetValue(), 61000);
    EXPECT_DOUBLE_EQ(item.GetPressureRange().first.GetValue(), 0.1);
    EXPECT_DOUBLE_EQ(item.GetPressureRange().second.GetValue(), 61000);
}

TEST(CompressibilityStream, OlderVersionsReadFieldByField) {
    CMaterialCompressibility v1;
    // A version 1 record ends after the enabled flag; everything else has to come from the
    // defaults.
    ASSERT_NE(ReadInto(v1, CRecord(1).Add<WORD>(1).Bytes()), 0);
    EXPECT_TRUE(v1.IsEnabled());
    ExpectCompressibilityDefaults(v1);

    CMaterialCompressibility v2;
    // In order: enabled, show graph, show table, fit minimum, fit maximum, 23 bytes with the
    // version. Both show flags are the reverse of their defaults, so a read that skipped them
    // would be noticed.
    const std::string record =
        CRecord(2).Add<WORD>(0).Add<WORD>(0).Add<WORD>(1).Add(20000.0).Add(50000.0).Bytes();
    ASSERT_NE(ReadInto(v2, record), 0);
    EXPECT_FALSE(v2.IsEnabled());
    EXPECT_EQ(v2.GetFit().GetShowGraph(), 0);
    EXPECT_EQ(v2.GetFit().GetShowTable(), 1);
    EXPECT_DOUBLE_EQ(v2.GetFit().GetFitMinimum().GetValue(), 20000);
    EXPECT_DOUBLE_EQ(v2.GetFit().GetFitMaximum().GetValue(), 50000);
    // The calculation range keeps its defaults.
    EXPECT_DOUBLE_EQ(v2.GetPressureRange().first.GetValue(), 0.1);
    EXPECT_DOUBLE_EQ(v2.GetPressureRange().second.GetValue(), 61000);
}

TEST(CompressibilityStream, Version3RoundTripsAndRefusesOtherVersions) {
    // Version 3 appends the calculation range, here 100 to 60000, to the fields of version 2.
    const std::string record = CRecord(3)
                                   .Add<WORD>(1)
                                   .Add<WORD>(1)
                                   .Add<WORD>(0)
                                   .Add(17000.0)
                                   .Add(61000.0)
                                   .Add(100.0)
                                   .Add(60000.0)
                                   .Bytes();
    CMaterialCompressibility item;
    ASSERT_NE(ReadInto(item, record), 0);
    // One version byte, three WORDs and four doubles: 1 + 3 * 2 + 4 * 8 = 39.
    EXPECT_EQ(item.GetSize(), 39u);
    EXPECT_DOUBLE_EQ(item.GetPressureRange().first.GetValue(), 100);
    EXPECT_DOUBLE_EQ(item.GetPressureRange().second.GetValue(), 60000);
    EXPECT_EQ(WriteOf(item), record);
    // The nearest versions on either side of the accepted 1 to 3.
    for (const BYTE version : {BYTE{0}, BYTE{4}}) {
        std::string other = record;
        other[0] = static_cast<char>(version);
        CMaterialCompressibility refused;
        // Moves the item off its defaults first, so that the check below proves a refused read
        // resets it and does not merely leave it alone.
        refused.GetFit().SetFitRange(5, 6);
        EXPECT_EQ(ReadInto(refused, other), 0) << int(version);
        ExpectCompressibilityDefaults(refused);
    }
    // Cuts at every length from 0, an empty stream without even a version, to 38, one byte short
    // of the full record. A cut inside a later field must also undo the fields already read.
    for (std::size_t n = 0; n < record.size(); ++n) {
        CMaterialCompressibility cut;
        cut.GetFit().SetShowTable(1);
        EXPECT_EQ(ReadInto(cut, record.substr(0, n)), 0) << n;
        ExpectCompressibilityDefaults(cut);
    }
}

TEST(CompressibilityStream, ACopyTakesEveryFieldAndTheResults) {
    CMaterialCompressibility item;
    item.GetFit().SetFitRange(1000, 50000);
    item.GetFit().SetShowTable(1);
    item.SetInteractive(true);
    std::vector<double> p;
    std::vector<double> v;
    // Nine points from 1000 to 9000, all inside the fit range. The extra 1e-5 on every second
    // volume keeps them off any single quadratic, so the curve cannot pass through all of them.
    for (int i = 0; i < 9; ++i) {
        p.push_back(1000.0 * (i + 1));
        v.push_back(0.01 + 1e-6 * p.back() + (i % 2) * 1e-5);
    }
    // Lies above the fit maximum of 50000, so it must land in the out-of-range lists.
    p.push_back(70000);
    v.push_back(1);
    CQuadraticFit fit;
    ASSERT_TRUE(item.GetFit().Fit(4, p, v, fit));
    const CMaterialCompressibility copy(item);
    EXPECT_EQ(copy.GetFit().GetShowTable(), 1);
    EXPECT_TRUE(copy.IsInteractive());
    EXPECT_DOUBLE_EQ(copy.GetFit().GetFitMinimum().GetValue(), 1000);
    // The results are compared exactly, without a tolerance: a copy has to carry the same bits,
    // not a recalculated value.
    EXPECT_EQ(copy.GetLinearCoefficient(), item.GetLinearCoefficient());
    EXPECT_EQ(copy.GetQuadraticCoefficient(), item.GetQuadraticCoefficient());
    EXPECT_EQ(copy.GetResidual(), item.GetResidual());
    EXPECT_EQ(copy.GetFit().GetPressuresInRange(), item.GetFit().GetPressuresInRange());
    EXPECT_EQ(copy.GetFit().GetPressuresOutOfRange(), item.GetFit().GetPressuresOutOfRange());
    EXPECT_EQ(copy.GetFit().GetVolumesInRange(), item.GetFit().GetVolumesInRange());
    EXPECT_EQ(copy.GetFit().GetVolumesOutOfRange(), item.GetFit().GetVolumesOutOfRange());
    EXPECT_EQ(copy.GetFit().GetFittedVolumes(), item.GetFit().GetFittedVolumes());
    // Without this the out-of-range comparisons above could pass on two empty lists.
    EXPECT_EQ(copy.GetFit().GetPressuresOutOfRange().size(), 1u);
}

// ---- Pore structure ----

void ExpectPoreStructureDefaults(const CPoreStructureReport& item) {
    EXPECT_DOUBLE_EQ(item.GetConstant().GetValue(), 1.0 / 226.0);
    EXPECT_DOUBLE_EQ(item.GetExponent().GetValue(), 1.0);
    EXPECT_EQ(item.GetShowGraph(), 1);
    EXPECT_EQ(item.GetShowTable(), 0);
    EXPECT_EQ(item.GetAreaSource(), CPoreStructureReport::eAreaTotalPore);
}

TEST(PoreStructureStream, Version1HasNoAreaSourceAndReadsAsBET) {
    const std::string record =
        CRecord(1).Add<WORD>(1).Add(1.0).Add(50000.0).Add<WORD>(0).Add<WORD>(1).Add(0.005).Add(0.5).Bytes();
    CPoreStructureReport item;
    ASSERT_NE(ReadInto(item, record), 0);
    // The default source is the total pore area, so an older record must set BET explicitly;
    // leaving the field untouched would fail here.
    EXPECT_EQ(item.GetAreaSource(), CPoreStructureReport::eAreaBET);
    EXPECT_EQ(item.GetShowGraph(), 0);
    EXPECT_EQ(item.GetShowTable(), 1);
    EXPECT_DOUBLE_EQ(item.GetConstant().GetValue(), 0.005);
    EXPECT_DOUBLE_EQ(item.GetExponent().GetValue(), 0.5);
    EXPECT_DOUBLE_EQ(item.GetPressureRange().second.GetValue(), 50000);
}

TEST(PoreStructureStream, Version2RoundTripsAndAStoredAreaSourceAboveOneReadsAsOne) {
    // Makes records that differ only in the area source, so that what is read from one value can
    // be compared with the record of another.
    const auto record = [](WORD area) {
        return CRecord(2)
            .Add<WORD>(1)
            .Add(1.0)
            .Add(50000.0)
            .Add<WORD>(1)
            .Add<WORD>(1)
            .Add<WORD>(area)
            .Add(0.006)
            .Add(1.5)
            .Bytes();
    };
    CPoreStructureReport item;
    ASSERT_NE(ReadInto(item, record(0)), 0);
    // One version byte, four WORDs and four doubles: 1 + 4 * 2 + 4 * 8 = 41, one WORD more than
    // version 1.
    EXPECT_EQ(item.GetSize(), 41u);
    EXPECT_EQ(WriteOf(item), record(0));
    CPoreStructureReport five;
    ASSERT_NE(ReadInto(five, record(5)), 0);
    EXPECT_EQ(five.GetAreaSource(), CPoreStructureReport::eAreaTotalPore);
    // The out-of-range 5 is not kept: it is read as the total pore area and written back as 1, so
    // this item does not round-trip byte for byte.
    EXPECT_EQ(WriteOf(five), record(1));
    const std::string stored = record(0);
    for (std::size_t n = 0; n < stored.size(); ++n) {
        CPoreStructureReport cut;
        // The table flag is 0 by default; setting it shows that a failed read puts the defaults
        // back.
        cut.SetShowTable(1);
        EXPECT_EQ(ReadInto(cut, stored.substr(0, n)), 0) << n;
        ExpectPoreStructureDefaults(cut);
    }
    for (const BYTE version : {BYTE{0}, BYTE{3}}) {
        std::string other = stored;
        other[0] = static_cast<char>(version);
        CPoreStructureReport refused;
        refused.SetShowTable(1);
        EXPECT_EQ(ReadInto(refused, other), 0);
        ExpectPoreStructureDefaults(refused);
    }
}

TEST(PoreStructureStream, ACopyTakesEveryField) {
    // Each value set here differs from the one in ExpectPoreStructureDefaults, so a field the copy
    // forgot would show up.
    CPoreStructureReport item;
    item.SetConstant(0.005);
    item.SetExponent(0.3);
    item.SetAreaSource(CPoreStructureReport::eAreaBET);
    item.SetShowTable(1);
    const CPoreStructureReport copy(item);
    EXPECT_DOUBLE_EQ(copy.GetConstant().GetValue(), 0.005);
    EXPECT_DOUBLE_EQ(copy.GetExponent().GetValue(), 0.3);
    EXPECT_EQ(copy.GetAreaSource(), CPoreStructureReport::eAreaBET);
    EXPECT_EQ(copy.GetShowTable(), 1);
    EXPECT_EQ(copy.GetStatus(), item.GetStatus());
    EXPECT_EQ(copy.GetName(), item.GetName());
}

} // namespace

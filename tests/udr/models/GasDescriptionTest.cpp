/*
 * Checks how a gas description, an item that pairs it with a factor, and a set of twelve such
 * items are read, written, cleared and copied. The records nest in that order, and the byte
 * builders nest likewise: GasBytes takes in a table from TableBytes, and StoBytes strings together
 * descriptions and factors. Objects are usually filled with other values before a read or a clear,
 * so that leftovers show in the comparison of their written images. The layers differ in what they
 * keep: a cleared description holds on to its hard-sphere diameter, while a cleared set returns to
 * default items.
 */
#include "udr/models/GasDescription.h"
#include "udr/models/StoParameters.h"
#include "udr/models/StoichiometryItem.h"

#include "udr/models/ModelTestSupport.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

using NModelTest::CBytes;
using NModelTest::Image;

namespace {

// A small compressibility table of the newest version.
std::string TableBytes(double highestTemperature) {
    return CBytes()
        .U8(6)
        .F64(0)
        .F64(1)
        .I32(0)
        .F64(0)
        .F64(0)
        .F64(highestTemperature)
        .F64(760)
        .F64(0)
        .F64(0)
        .Doubles({0, 500})
        .Doubles({77, 87})
        .Matrix({{1, 1}, {0.99, 0.995}})
        .Doubles({700, 800})
        .Doubles({0, 0})
        .Doubles({1, 1})
        .Doubles({2, 3})
        .Str();
}

// Field values of one description, chosen to differ from the defaults that ExpectDefaults lists,
// so a field that was not read is noticed.
struct SGas {
    std::u16string name = u"Nitrogen";
    std::u16string formula = u"N2";
    double gasConstant = 0.998;
    double hardSphereDiameter = 3.6;
    double manifoldPressure = 850;
    int flags = 0x0102;
    double activeGas = 12.5;
    std::string table = TableBytes(90);
    std::u16string text3 = u"third";
    std::u16string text4 = u"fourth";
};

// The marked stream of a description as the given version lays it out, field by field.
std::string GasBytes(const SGas& g, int version) {
    // The byte 0xE0 marks this form and the version follows it, which is why tests patch or
    // inspect the byte at index 1. Later versions only append, so an older stream is the start of
    // a newer one apart from that byte.
    CBytes out;
    out.U8(0xE0)
        .U8(version)
        .Text(CStr(g.name))
        .Text(CStr(g.formula))
        .F64(g.gasConstant)
        .F64(g.hardSphereDiameter);
    if (version > 1)
        out.F64(g.manifoldPressure);
    if (version > 2)
        out.U16(g.flags);
    if (version > 3)
        out.F64(g.activeGas);
    if (version > 4)
        out.U8(1).Raw(g.table).U16(7);
    if (version > 5)
        out.Text(CStr(g.text3)).Text(CStr(g.text4));
    return out.Str();
}

// Calls Read through a reference to the base class, so the cut streams below enter by the common
// interface.
WORD ReadFrom(CBaseDataContainer& object, std::istream& is) {
    return object.Read(is);
}

// For streams that must be accepted; Read returns zero on failure.
GasDescription ReadGas(const std::string& bytes) {
    GasDescription gas;
    std::istringstream is(bytes, std::ios::binary);
    EXPECT_NE(gas.Read(is), 0);
    return gas;
}

// The diameter is a parameter because it is the one value Clear does not reset: a new description
// has 3.86, a cleared one whatever it had before.
void ExpectDefaults(const GasDescription& gas, double hardSphereDiameter) {
    EXPECT_TRUE(gas.GetName().IsEmpty());
    EXPECT_TRUE(gas.GetFormula().IsEmpty());
    EXPECT_TRUE(gas.GetText3().IsEmpty());
    EXPECT_TRUE(gas.GetText4().IsEmpty());
    EXPECT_EQ(gas.GetGasConstant().GetValue(), 1.0);
    EXPECT_EQ(gas.GetHardSphereDiameter().GetValue(), hardSphereDiameter);
    EXPECT_EQ(gas.GetManifoldPressure().GetValue(), 925);
    EXPECT_EQ(gas.GetActiveGasConcentration().GetValue(), 0);
    EXPECT_EQ(gas.GetFlags(), 0);
    EXPECT_EQ(gas.GetCompressibilityData().GetFlag(), 0);
    EXPECT_EQ(gas.GetCompressibilityData().GetTable().GetTemperatures().GetCount(), 0u);
    EXPECT_EQ(gas.GetCompressibilityData().GetTable().GetTable().GetRowCount(), 0u);
}

// A description that differs from the defaults in every field, the hard-sphere diameter 5.
void MakeDirty(GasDescription& gas) {
    gas = ReadGas(GasBytes(SGas(), 6));
    // 5 is neither the default 3.86 nor the 3.6 of the stream, so a later check can tell a kept
    // diameter from a reset or a freshly read one.
    gas.SetHardSphereDiameter(5);
}

} // namespace

TEST(GasDescriptionTest, DefaultsAndClear) {
    GasDescription gas;
    ExpectDefaults(gas, 3.86);
    MakeDirty(gas);
    gas.Clear();
    ExpectDefaults(gas, 5);
}

TEST(GasDescriptionTest, SixthVersionRoundTrip) {
    const SGas g;
    const std::string bytes = GasBytes(g, 6);
    GasDescription gas = ReadGas(bytes);
    EXPECT_EQ(gas.GetName(), CStr(u"Nitrogen"));
    EXPECT_EQ(gas.GetFormula(), CStr(u"N2"));
    EXPECT_EQ(gas.GetGasConstant().GetValue(), 0.998);
    EXPECT_EQ(gas.GetHardSphereDiameter().GetValue(), 3.6);
    EXPECT_EQ(gas.GetManifoldPressure().GetValue(), 850);
    EXPECT_EQ(gas.GetFlags(), 0x0102);
    EXPECT_EQ(gas.GetActiveGasConcentration().GetValue(), 12.5);
    EXPECT_EQ(gas.GetCompressibilityData().GetFlag(), 7);
    EXPECT_EQ(gas.GetCompressibilityData().GetTable().GetHighestTemperature(), 90);
    EXPECT_EQ(gas.GetText3(), CStr(u"third"));
    EXPECT_EQ(gas.GetText4(), CStr(u"fourth"));
    EXPECT_EQ(gas.GetSize(), bytes.size());
    EXPECT_EQ(Image(gas), bytes);
}

TEST(GasDescriptionTest, OlderVersionsKeepTheClearedValuesOfLaterItems) {
    const SGas g;
    // An extra byte after the record shows that Read stops exactly at the end of each version's
    // layout and does not reach for later fields.
    const std::string next = "\x5A";
    for (int version = 1; version <= 5; ++version) {
        GasDescription gas;
        MakeDirty(gas);
        std::istringstream is(GasBytes(g, version) + next, std::ios::binary);
        ASSERT_NE(gas.Read(is), 0) << version;
        EXPECT_EQ(is.get(), 0x5A) << version;
        EXPECT_EQ(gas.GetName(), CStr(u"Nitrogen"));
        EXPECT_EQ(gas.GetHardSphereDiameter().GetValue(), 3.6);
        EXPECT_EQ(gas.GetManifoldPressure().GetValue(), version > 1 ? 850 : 925) << version;
        EXPECT_EQ(gas.GetFlags(), version > 2 ? 0x0102 : 0) << version;
        EXPECT_EQ(gas.GetActiveGasConcentration().GetValue(), version > 3 ? 12.5 : 0) << version;
        EXPECT_EQ(gas.GetCompressibilityData().GetTable().GetTemperatures().GetCount(), version > 4 ? 2u : 0u)
            << version;
        EXPECT_TRUE(gas.GetText3().IsEmpty());
        // Written back as the newest version.
        EXPECT_EQ(Image(gas)[1], 6);
    }
}

TEST(GasDescriptionTest, DescriptionWithoutMarkerHoldsFixedNameAndFormula) {
    // The form without a marker is 41 bytes of name and 4 of formula, 45 in all, told apart by its
    // first byte not being 0xE0. The 0xE0 after it belongs to whatever follows and must stay
    // unread. Outer spaces are trimmed, the inner ones stay, and the byte 0xB0 becomes the
    // character U+00B0.
    const std::string bytes = CBytes().Narrow("  Carbon dioxide \xB0  ", 41).Narrow("CO2 ", 4).U8(0xE0).Str();
    GasDescription gas;
    MakeDirty(gas);
    std::istringstream is(bytes, std::ios::binary);
    ASSERT_NE(gas.Read(is), 0);
    EXPECT_EQ(gas.GetName(), CStr(u"Carbon dioxide \u00B0"));
    EXPECT_EQ(gas.GetFormula(), CStr(u"CO2"));
    EXPECT_EQ(is.tellg(), 45);
    EXPECT_EQ(is.get(), 0xE0);
    EXPECT_EQ(gas.GetManifoldPressure().GetValue(), 925);
    EXPECT_EQ(gas.GetGasConstant().GetValue(), 1.0);
    // This form carries no diameter, so the earlier 5 stays, while the other absent fields take
    // their cleared values.
    EXPECT_EQ(gas.GetHardSphereDiameter().GetValue(), 5);
    EXPECT_EQ(gas.GetCompressibilityData().GetFlag(), 0);
}

TEST(GasDescriptionTest, BrokenStreamsLeaveTheDescriptionCleared) {
    GasDescription cleared;
    MakeDirty(cleared);
    cleared.Clear();
    // The expected image holds the diameter 5. Version 6 streams cut late have already delivered
    // 3.6 by then, so a failing Read must not leave that value behind.
    const std::string expected = Image(cleared);
    for (int version : {1, 6}) {
        NModelTest::ExpectEveryCutFails<GasDescription>(
            GasBytes(SGas(), version), MakeDirty,
            [](GasDescription& gas, std::istream& is) { return ReadFrom(gas, is) != 0; }, expected);
    }
    // A version no program has written, and a legacy name cut short.
    std::string newer = GasBytes(SGas(), 6);
    // Index 1 is the version, after the marker. Versions 7 and 0 are both refused here, unlike in
    // the compressibility table, which reads an unknown newer version as its newest.
    newer[1] = 7;
    std::string zero = newer;
    zero[1] = 0;
    for (const std::string& bytes : {newer, zero, CBytes().Narrow("Argon", 30).Str()}) {
        GasDescription gas;
        MakeDirty(gas);
        std::istringstream is(bytes, std::ios::binary);
        EXPECT_EQ(gas.Read(is), 0);
        EXPECT_EQ(Image(gas), expected);
    }
}

TEST(GasDescriptionTest, CopiesOwnTheirCompressibilityData) {
    GasDescription source = ReadGas(GasBytes(SGas(), 6));
    GasDescription copy(source);
    GasDescription assigned;
    assigned = source;
    // A container record that differs from the source's in both highest temperature and flag.
    // Reading it into each copy would change the source's 90 and 7 if they shared one container.
    const std::string other = CBytes().U8(1).Raw(TableBytes(120)).U16(9).Str();
    for (GasDescription* target : {&copy, &assigned}) {
        std::istringstream is(other, std::ios::binary);
        ASSERT_NE(target->GetCompressibilityData().Read(is), 0);
        EXPECT_EQ(target->GetCompressibilityData().GetTable().GetHighestTemperature(), 120);
    }
    EXPECT_EQ(source.GetCompressibilityData().GetTable().GetHighestTemperature(), 90);
    EXPECT_EQ(source.GetCompressibilityData().GetFlag(), 7);
    EXPECT_EQ(Image(source), GasBytes(SGas(), 6));
}

TEST(StoichiometryItemTest, RoundTripAndClear) {
    // An item has no marker or version of its own: it is the description followed directly by the
    // factor.
    const std::string bytes = CBytes().Raw(GasBytes(SGas(), 6)).F64(2.5).Str();
    StoichiometryItem item;
    std::istringstream is(bytes, std::ios::binary);
    ASSERT_NE(item.Read(is), 0);
    EXPECT_EQ(item.GetFactor(), 2.5);
    EXPECT_EQ(item.GetGas().GetFormula(), CStr(u"N2"));
    EXPECT_EQ(item.GetSize(), bytes.size());
    EXPECT_EQ(Image(item), bytes);
    item.Clear();
    EXPECT_EQ(item.GetFactor(), 1.0);
    EXPECT_TRUE(item.GetGas().GetFormula().IsEmpty());
}

namespace {

// Formula and gas constant depend on the index, so items stored or read in the wrong order are
// noticed. Index 0 gives "GA" and 0.5, index 11 gives "GL" and 0.61.
SGas NumberedGas(int i) {
    SGas g;
    g.formula = u"G" + std::u16string(1, static_cast<char16_t>(u'A' + i));
    g.gasConstant = 0.5 + 0.01 * i;
    return g;
}

// A stored set: the version byte and that many items, item i with formula "G" + letter i and the
// factor i + 0.25.
std::string StoBytes(int version, int items) {
    CBytes out;
    out.U8(version);
    for (int i = 0; i < items; ++i)
        out.Raw(GasBytes(NumberedGas(i), 6)).F64(i + 0.25);
    return out.Str();
}

// Puts a recognisable factor into all the items; the default is 1, so a test should pass something
// else.
void FillWithFactor(StoParameters& parameters, double factor) {
    for (int i = 0; i < StoParameters::kItemCount; ++i)
        parameters.GetEditableItem(i)->SetFactor(factor);
}

} // namespace

TEST(StoParametersTest, SecondVersionRoundTrip) {
    // The number of items is not stored but follows from the version: twelve for version 2, eight
    // for version 1.
    const std::string bytes = StoBytes(2, 12);
    StoParameters parameters;
    std::istringstream is(bytes, std::ios::binary);
    ASSERT_NE(parameters.Read(is), 0);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(parameters.GetItem(i).GetFactor(), i + 0.25) << i;
        EXPECT_EQ(parameters.GetItem(i).GetGas().GetFormula(), CStr(NumberedGas(i).formula)) << i;
    }
    EXPECT_EQ(parameters.GetSize(), bytes.size());
    EXPECT_EQ(Image(parameters), bytes);
}

TEST(StoParametersTest, FirstVersionBodyKeepsTheLastFourItems) {
    StoParameters parameters;
    FillWithFactor(parameters, 9);
    // A successful version 1 read replaces items 0 to 7 and leaves 8 to 11 as they were, without
    // clearing them. The formula is set to check that the gas is kept along with the factor.
    parameters.GetEditableItem(11)->GetGas().SetFormula(CStr(u"Kr"));
    std::istringstream is(StoBytes(1, 8), std::ios::binary);
    ASSERT_NE(parameters.Read(is), 0);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(parameters.GetItem(i).GetFactor(), i + 0.25) << i;
    for (int i = 8; i < 12; ++i)
        EXPECT_EQ(parameters.GetItem(i).GetFactor(), 9) << i;
    EXPECT_EQ(parameters.GetItem(11).GetGas().GetFormula(), CStr(u"Kr"));
    // Written back with all twelve.
    EXPECT_EQ(Image(parameters).size(), parameters.GetSize());
}

TEST(StoParametersTest, DefaultItemBeyondTheTwelve) {
    StoParameters parameters;
    FillWithFactor(parameters, 3);
    // The first index past the end, one far beyond and a negative one all lead to the same shared
    // default item. It is handed out only as const, and the editable access gives a null pointer,
    // so callers of GetEditableItem have to check for it.
    for (int index : {12, 40, -1}) {
        const StoichiometryItem& item = parameters.GetItem(index);
        EXPECT_EQ(&item, &StoParameters::DefaultItem()) << index;
        EXPECT_EQ(item.GetFactor(), 1.0);
        EXPECT_TRUE(item.GetGas().GetFormula().IsEmpty());
        EXPECT_EQ(item.GetGas().GetHardSphereDiameter().GetValue(), 3.86);
        EXPECT_EQ(parameters.GetEditableItem(index), nullptr);
    }
}

TEST(StoParametersTest, ClearGivesTwelveDefaultItems) {
    StoParameters parameters;
    std::istringstream is(StoBytes(2, 12), std::ios::binary);
    ASSERT_NE(parameters.Read(is), 0);
    parameters.Clear();
    // The gases just read have the diameter 3.6, which clearing a description would keep. The
    // expected image is built from default items with 3.86, so clearing the set has to put the
    // items back to their defaults and not merely clear each description.
    StoichiometryItem defaultItem = StoParameters::DefaultItem();
    // The set starts with its version byte, 2, even when it holds nothing but defaults.
    std::string expected(1, '\x02');
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(parameters.GetItem(i).GetFactor(), 1.0);
        expected += Image(defaultItem);
    }
    EXPECT_EQ(Image(parameters), expected);
}

TEST(StoParametersTest, BrokenRecordsLeaveTheSetCleared) {
    // Items with the shortest descriptions (the fixed form, the last one marked) keep the record
    // small enough to cut at every byte; its own framing is the same as with full descriptions.
    auto shortRecord = [](int version, int items) {
        CBytes out;
        out.U8(version);
        // An unmarked item takes 41 + 4 + 8 = 53 bytes. Both forms may stand in one record,
        // because each description shows its form by its own first byte.
        for (int i = 0; i + 1 < items; ++i)
            out.Narrow("Gas", 41).Narrow("X", 4).F64(i + 0.5);
        // The last item is a marked version 1 description, whose layout ends with the diameter 4;
        // its factor continues the series, 11.5 for twelve items.
        out.U8(0xE0).U8(1).Text(CStr()).Text(CStr(u"X")).F64(1.5).F64(4).F64(items - 0.5);
        return out.Str();
    };
    StoParameters cleared;
    const std::string expected = Image(cleared);
    auto makeDirty = [](StoParameters& parameters) { FillWithFactor(parameters, 4); };
    auto read = [](StoParameters& parameters, std::istream& is) { return parameters.Read(is) != 0; };
    {
        // The uncut record has to be readable, otherwise the cut ones would fail for some other
        // reason than their length.
        StoParameters whole;
        std::istringstream is(shortRecord(2, 12), std::ios::binary);
        ASSERT_NE(whole.Read(is), 0);
        EXPECT_EQ(whole.GetItem(11).GetFactor(), 11.5);
    }
    NModelTest::ExpectEveryCutFails<StoParameters>(shortRecord(2, 12), makeDirty, read, expected);
    // A version 1 record cut short clears all twelve items, including the last four that a
    // complete one would have left alone.
    NModelTest::ExpectEveryCutFails<StoParameters>(shortRecord(1, 8), makeDirty, read, expected);
    // The versions on either side of the known 1 and 2. The body is a complete version 2 record,
    // so only the version byte can cause the refusal.
    for (int version : {0, 3}) {
        std::string other = StoBytes(2, 12);
        other[0] = static_cast<char>(version);
        StoParameters parameters;
        makeDirty(parameters);
        std::istringstream is(other, std::ios::binary);
        EXPECT_EQ(parameters.Read(is), 0) << version;
        EXPECT_EQ(Image(parameters), expected) << version;
    }
}

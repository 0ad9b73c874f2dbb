// The calibration data's record: four entries per port list whatever the port count, the size it
// reports, what a read keeps of a record, and records whose counts run past their bytes.
#include "runs/pencal/PenCalWizardData.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

namespace {

// The record's bytes as a person would write them down, field by field.
class CBytes {
public:
    CBytes& U8(std::uint8_t v) {
        m_bytes.push_back(static_cast<char>(v));
        return *this;
    }
    CBytes& U16(std::uint16_t v) { return Raw(&v, 2); }
    CBytes& I32(std::int32_t v) { return Raw(&v, 4); }
    CBytes& F64(double v) { return Raw(&v, 8); }
    // The stream form of a text: 0xE0, version 1, the byte count with the terminator, UTF-16LE.
    CBytes& Text(const std::u16string& text) {
        U8(0xE0).U16(1).I32(text.empty() ? 0 : static_cast<std::int32_t>(2 * text.size() + 2));
        if (text.empty())
            return *this;
        for (char16_t ch : text)
            U16(static_cast<std::uint16_t>(ch));
        return U16(0);
    }
    // A file spec: 0xE0, version 1, then its path as a text.
    CBytes& Spec(const std::u16string& path) { return U8(0xE0).U16(1).Text(path); }
    const std::string& Get() const { return m_bytes; }

private:
    CBytes& Raw(const void* v, std::size_t n) {
        static_assert(std::endian::native == std::endian::little);
        m_bytes.append(static_cast<const char*>(v), n);
        return *this;
    }
    std::string m_bytes;
};

// A two-port calibration after two passes on port 1; port 2 has no file.
CPenCalWizardData TwoPortData() {
    CPenCalWizardData data(2);
    data.m_temperature.SetValue(22.5);
    data.m_density.SetValue(13.5);
    data.m_densityType = 1;
    data.m_passes = 2;
    data.m_assemblyMass[0].SetValue(66.5);
    data.m_assemblyMass[1].SetValue(70.25);
    data.m_text[0] = CStr(u"Pen A");
    data.m_text[1] = CStr(u"none");
    data.m_file[0] = CFileSpec(CStr(u"C:\\P\\A.PEN"));
    data.m_lastVolume[0].SetValue(5.9);
    data.m_series[0] = {DPenVolume(5.8), DPenVolume(6.0)};
    return data;
}

std::string Written(CPenCalWizardData& data) {
    std::ostringstream os;
    EXPECT_NE(data.Write(os), 0);
    return os.str();
}

TEST(PenCalWizardData, TwoPortRecordHoldsFourEntriesPerList) {
    CPenCalWizardData data = TwoPortData();
    const double defaultMass = DAssemblyMass().GetValue();
    CBytes golden;
    golden.U8(1).F64(22.5).F64(13.5).I32(1).I32(2);
    golden.F64(66.5).F64(70.25).F64(defaultMass).F64(defaultMass);
    golden.Text(u"Pen A").Text(u"none").Text(u"").Text(u"");
    const std::u16string path = data.m_file[0].GetPath().Value();
    golden.Spec(path).Spec(u"").Spec(u"").Spec(u"");
    golden.F64(5.9).F64(0).F64(0).F64(0);
    golden.I32(2).F64(5.8).F64(6.0).I32(0).I32(0).I32(0);

    const std::string bytes = Written(data);
    EXPECT_EQ(bytes, golden.Get());
    // 25 + 32 + 32, the texts (19 + 17 + 7 + 7), the specs (10 + path + 3 × 10), the series.
    EXPECT_EQ(data.GetSize(), bytes.size());
    EXPECT_EQ(data.GetSize(),
              25u + 32 + 32 + 19 + 17 + 7 + 7 + (3 + 9 + 2 * path.size()) + 30 + (4 + 16) + 12);
}

TEST(PenCalWizardData, ReadKeepsThePortCountsEntries) {
    CPenCalWizardData four(4);
    four.m_text = {CStr(u"a"), CStr(u"b"), CStr(u"c"), CStr(u"d")};
    four.m_assemblyMass[3].SetValue(99);
    four.m_series[3] = {DPenVolume(1.0)};
    four.m_series[1] = {DPenVolume(2.0), DPenVolume(3.0)};
    std::istringstream is(Written(four));

    CPenCalWizardData two(2);
    ASSERT_NE(two.Read(is), 0);
    ASSERT_EQ(two.m_text.size(), 2u);
    EXPECT_EQ(two.m_text[1], CStr(u"b"));
    ASSERT_EQ(two.m_series.size(), 2u);
    EXPECT_EQ(two.m_series[1].size(), 2u);
    EXPECT_EQ(two.m_assemblyMass.size(), 2u);
    // Everything was taken: the stream is at its end.
    EXPECT_EQ(is.peek(), std::char_traits<char>::eof());
}

TEST(PenCalWizardData, RoundTripOfEveryField) {
    CPenCalWizardData data = TwoPortData();
    std::istringstream is(Written(data));
    CPenCalWizardData read(2);
    ASSERT_NE(read.Read(is), 0);
    EXPECT_EQ(read.m_temperature.GetValue(), 22.5);
    EXPECT_EQ(read.m_density.GetValue(), 13.5);
    EXPECT_EQ(read.m_densityType, 1);
    EXPECT_EQ(read.m_passes, 2);
    EXPECT_EQ(read.m_assemblyMass[1].GetValue(), 70.25);
    EXPECT_EQ(read.m_file[0].GetPath(), data.m_file[0].GetPath());
    EXPECT_TRUE(read.HasPortFile(0));
    EXPECT_FALSE(read.HasPortFile(1));
    ASSERT_EQ(read.m_series[0].size(), 2u);
    EXPECT_EQ(read.m_series[0][1].GetValue(), 6.0);
    EXPECT_EQ(read.m_lastVolume[0].GetValue(), 5.9);
}

// A series count that claims more values than the record holds fails before anything is made.
TEST(PenCalWizardData, SeriesCountBeyondTheBytesFails) {
    CPenCalWizardData data = TwoPortData();
    std::string bytes = Written(data);
    // The first series count sits 4 × (4 + 16) + 4 × 8 bytes before the end... found by its value.
    const std::size_t seriesStart = bytes.size() - (4 + 16 + 12);
    std::int32_t huge = 0x7FFFFFF0;
    std::memcpy(&bytes[seriesStart], &huge, 4);
    std::istringstream is(bytes);
    CPenCalWizardData read(2);
    EXPECT_EQ(read.Read(is), 0);
    // A failed read leaves the data cleared.
    EXPECT_EQ(read.m_passes, 0);
    EXPECT_TRUE(read.m_series[0].empty());

    for (std::size_t cut : {std::size_t(5), std::size_t(60), bytes.size() - 3}) {
        std::istringstream shortStream(Written(data).substr(0, cut));
        CPenCalWizardData partial(2);
        EXPECT_EQ(partial.Read(shortStream), 0) << cut;
    }
}

TEST(PenCalWizardData, ClearResetsPassesAndSizesTheLists) {
    CPenCalWizardData data = TwoPortData();
    data.Clear();
    EXPECT_EQ(data.m_passes, 0);
    EXPECT_EQ(data.m_densityType, 0);
    EXPECT_EQ(data.m_temperature.GetValue(), DHGTemperature::Formatter().GetDefault());
    EXPECT_EQ(data.m_density.GetValue(), DHgDensity::Formatter().GetDefault());
    EXPECT_EQ(data.m_series.size(), 2u);
    EXPECT_TRUE(data.m_series[0].empty());
    EXPECT_EQ(data.m_lastVolume[0].GetValue(), 0);
    EXPECT_FALSE(data.HasPortFile(0));
}

// A results pass counts once however often it is committed; the next pass appends again.
TEST(PenCalWizardData, OnePassAddsOneVolumePerPort) {
    CPenCalWizardData data(2);
    data.BeginResultsPass();
    data.SetPassVolume(0, 5.0);
    data.SetPassVolume(0, 5.5);
    ASSERT_EQ(data.m_series[0].size(), 1u);
    EXPECT_EQ(data.m_series[0][0].GetValue(), 5.5);
    EXPECT_EQ(data.GetPassEntry(0), 0);
    EXPECT_EQ(data.GetPassEntry(1), -1);
    data.BeginResultsPass();
    data.SetPassVolume(0, 6.0);
    ASSERT_EQ(data.m_series[0].size(), 2u);
    EXPECT_EQ(data.m_series[0][1].GetValue(), 6.0);
}

} // namespace

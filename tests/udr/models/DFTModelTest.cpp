/*
 * Feeds hand-built bytes to the reader of kernel model files and to the stored record that names a
 * model, and checks how models are compared and looked up in a list. One description struct and
 * one header helper serve both layouts, so a file and a record with the same values share their
 * header bytes. Bad input is mostly made by cutting good bytes at each length or changing the
 * version byte, and must leave an invalid, emptied object. A spec's file path is separate from its
 * record and survives both a failed read and clearing.
 */
#include "udr/models/DFTModel.h"
#include "udr/models/DFTModelList.h"
#include "udr/models/DFTModelSpec.h"

#include "support/TempHome.h"
#include "udr/models/ModelTestSupport.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <vector>

using NModelTest::CBytes;

namespace {

// Describes a valid model as it stands; a test changes only the fields it is about. The kernel has
// a row per pressure and a column per width, 3 by 4, and no number occurs twice in it, so a
// transposed or shifted read is noticed.
struct SModelFile {
    int version = 2;
    int modelNumber = 7;
    int kind = 0;
    int geometry = 1;
    double bathTemperature = 77.35;
    std::string gas = "N2";
    std::string identifier = "N2 at 77 K on carbon";
    std::string text3 = "slit and cylinder";
    std::string text4 = "kernel from the lab";
    double rhoMin = 0.0125;
    std::vector<double> pressures = {0.001, 0.01, 0.1};
    std::vector<double> widths = {3.5, 10, 50, 200};
    std::vector<std::vector<double>> kernel = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
};

// The header items, as a model file and a stored model choice both hold them.
CBytes& Header(CBytes& out, const SModelFile& f) {
    // The version byte is not written here: the caller has to put it first. f.version only chooses
    // the form of the texts, and any value other than 1, such as the invalid 0, takes the second
    // form.
    out.U16(f.modelNumber).U16(f.kind).U16(f.geometry).F64(f.bathTemperature);
    if (f.version == 1)
        return out.Narrow(f.gas, 4).Narrow(f.identifier, 40).Narrow(f.text3, 40).Narrow(f.text4, 128);
    CStr gas, identifier, text3, text4;
    gas = f.gas;
    identifier = f.identifier;
    text3 = f.text3;
    text4 = f.text4;
    return out.Text(gas).Text(identifier).Text(text3).Text(text4);
}

std::string ModelBytes(const SModelFile& f) {
    CBytes out;
    out.U8(f.version);
    Header(out, f).F64(f.rhoMin).Doubles(f.pressures).Doubles(f.widths).Matrix(f.kernel);
    return out.Str();
}

class DFTModelTest : public ::testing::Test {
protected:
    CStr WriteFile(const std::string& name, const std::string& bytes) {
        const std::string path = m_home.Path() + "/" + name;
        // Binary mode keeps bytes equal to a line feed from being translated. The temporary stream
        // closes at the end of the statement, so the file is complete before its path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        CStr text;
        text = path;
        return text;
    }

    CTempHome m_home;
};

std::vector<double> Values(const CDoubleArray& a) {
    return {a.begin(), a.end()};
}

} // namespace

TEST_F(DFTModelTest, ModelFilesOfBothVersionsRead) {
    for (int version : {1, 2}) {
        SModelFile f;
        f.version = version;
        const CDFTModel model(WriteFile("model.dft", ModelBytes(f)));
        ASSERT_TRUE(model.IsValid()) << version;
        const CDFTModelSpecBase& header = model.GetHeader();
        EXPECT_TRUE(header.IsHeaderValid());
        EXPECT_EQ(model.GetModelNumber(), 7);
        EXPECT_EQ(header.GetKind(), 0);
        EXPECT_EQ(model.GetGeometry(), 1);
        EXPECT_EQ(header.GetBathTemperature(), 77.35);
        EXPECT_EQ(header.GetGas(), CStr(u"N2"));
        EXPECT_EQ(header.GetIdentifier(), CStr(u"N2 at 77 K on carbon"));
        EXPECT_EQ(header.GetText3(), CStr(u"slit and cylinder"));
        EXPECT_EQ(header.GetText4(), CStr(u"kernel from the lab"));
        EXPECT_EQ(model.GetRhoMin(), 0.0125);
        EXPECT_EQ(Values(model.GetPressures()), f.pressures);
        EXPECT_EQ(Values(model.GetWidths()), f.widths);
        ASSERT_EQ(model.GetKernel().GetRowCount(), 3u);
        ASSERT_EQ(model.GetKernel().GetColumnCount(), 4u);
        for (std::uint32_t r = 0; r < 3; ++r)
            EXPECT_EQ(Values(model.GetKernel()[r]), f.kernel[r]) << r;
        // The work values are not in the file; the model makes one zero per pressure.
        EXPECT_EQ(Values(model.GetWorkValues()), (std::vector<double>{0, 0, 0}));
    }
}

TEST_F(DFTModelTest, FirstVersionTextsAreWindows1252) {
    SModelFile f;
    f.version = 1;
    // 0xB0 is the degree sign in Windows-1252 and U+00B0 in Unicode. Read as UTF-8 it would be a
    // stray continuation byte.
    f.identifier = "CO2 at 273 K \xB0";
    const CDFTModel model(WriteFile("model.dft", ModelBytes(f)));
    ASSERT_TRUE(model.IsValid());
    EXPECT_EQ(model.GetHeader().GetIdentifier(), CStr(u"CO2 at 273 K \u00B0"));
}

// The kernel stays 3 by 4 while the arrays around it change, so each file is complete and is
// refused for its shape alone. The work values still follow the pressures, 2, 3 and 1 of them.
TEST_F(DFTModelTest, KernelThatDoesNotMatchItsArraysIsInvalid) {
    struct SCase {
        const char* name;
        std::vector<double> pressures;
        std::vector<double> widths;
    };
    for (const SCase& c :
         {SCase{"rows differ from pressures", {1, 2}, {3.5, 10, 50, 200}},
          SCase{"columns differ from widths", {1, 2, 3}, {3.5, 10, 50}}, SCase{"both differ", {1}, {2}}}) {
        SModelFile f;
        f.pressures = c.pressures;
        f.widths = c.widths;
        const CDFTModel model(WriteFile("model.dft", ModelBytes(f)));
        EXPECT_FALSE(model.IsValid()) << c.name;
        EXPECT_EQ(model.GetWorkValues().GetCount(), c.pressures.size()) << c.name;
    }
}

TEST_F(DFTModelTest, TruncatedModelFilesAreInvalid) {
    for (int version : {1, 2}) {
        SModelFile f;
        f.version = version;
        const std::string bytes = ModelBytes(f);
        // The full length is left out, since that file would be valid.
        for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
            const CDFTModel model(WriteFile("cut.dft", bytes.substr(0, cut)));
            ASSERT_FALSE(model.IsValid()) << version << " cut at " << cut;
            // A cut within the last kernel value comes after the pressures are complete, and they
            // must be dropped all the same.
            EXPECT_EQ(model.GetPressures().GetCount(), 0u);
            EXPECT_EQ(model.GetKernel().GetRowCount(), 0u);
        }
    }
}

TEST_F(DFTModelTest, FilesThatCannotBeReadAreInvalid) {
    SModelFile f;
    f.version = 0;
    const CStr unknownVersion = WriteFile("zero.dft", ModelBytes(f));
    CStr missing;
    missing = m_home.Path() + "/missing.dft";
    CStr folder;
    folder = m_home.Path();
    for (const CStr& path : {unknownVersion, missing, folder, CStr()}) {
        const CDFTModel model(path);
        EXPECT_FALSE(model.IsValid()) << path;
        EXPECT_FALSE(model.GetHeader().IsHeaderValid()) << path;
    }
}

TEST(DFTModelSpecTest, SecondVersionRoundTrip) {
    SModelFile f;
    CBytes record;
    record.U8(2);
    const std::string bytes = Header(record, f).Str();
    CDFTModelSpec spec;
    std::istringstream is(bytes, std::ios::binary);
    ASSERT_NE(spec.Read(is), 0);
    EXPECT_TRUE(spec.IsHeaderValid());
    EXPECT_EQ(spec.GetModelNumber(), 7);
    EXPECT_EQ(spec.GetGeometry(), 1);
    EXPECT_EQ(spec.GetIdentifier(), CStr(u"N2 at 77 K on carbon"));
    EXPECT_EQ(spec.GetText4(), CStr(u"kernel from the lab"));
    EXPECT_EQ(spec.GetSize(), bytes.size());
    EXPECT_EQ(NModelTest::Image(spec), bytes);
}

TEST(DFTModelSpecTest, FirstVersionRecordIsWrittenAsTheSecond) {
    SModelFile f;
    f.version = 1;
    CBytes record;
    record.U8(1);
    CDFTModelSpec spec;
    std::istringstream is(Header(record, f).Str(), std::ios::binary);
    ASSERT_NE(spec.Read(is), 0);
    EXPECT_EQ(spec.GetGas(), CStr(u"N2"));
    // From here the helper writes the same values in the second form, which is what the spec must
    // write after reading the first.
    f.version = 2;
    CBytes second;
    second.U8(2);
    EXPECT_EQ(NModelTest::Image(spec), Header(second, f).Str());
}

TEST(DFTModelSpecTest, TruncatedOrNewerRecordsClearTheSpecButKeepThePath) {
    SModelFile f;
    CBytes record;
    record.U8(2);
    const std::string bytes = Header(record, f).Str();
    std::vector<std::string> broken;
    for (std::size_t cut = 0; cut < bytes.size(); ++cut)
        broken.push_back(bytes.substr(0, cut));
    // Version 3 is newer than the reader accepts, and 0 is no version. The count in std::string(1,
    // c) keeps the zero byte, which a plain literal would treat as its end.
    broken.push_back(std::string(1, '\x03') + bytes.substr(1));
    broken.push_back(std::string(1, '\x00') + bytes.substr(1));
    for (const std::string& stream : broken) {
        CDFTModelSpec spec;
        // A spec already describing another model makes it visible that a failed read resets the
        // fields instead of leaving them.
        spec.Set(3, 1, 1, 87.3, CStr(u"Ar"), CStr(u"Ar at 87 K"));
        spec.SetStatus(2);
        spec.SetFilePath(CStr(u"models/ar.dft"));
        std::istringstream is(stream, std::ios::binary);
        ASSERT_EQ(spec.Read(is), 0) << stream.size();
        EXPECT_EQ(spec.GetModelNumber(), 0);
        EXPECT_EQ(spec.GetKind(), 0);
        EXPECT_EQ(spec.GetGeometry(), 0);
        EXPECT_EQ(spec.GetBathTemperature(), 0);
        EXPECT_EQ(spec.GetStatus(), 0);
        EXPECT_TRUE(spec.GetGas().IsEmpty());
        EXPECT_TRUE(spec.GetIdentifier().IsEmpty());
        EXPECT_FALSE(spec.IsHeaderValid());
        // The path is not part of the record, so a bad record says nothing about it.
        EXPECT_EQ(spec.GetFilePath(), CStr(u"models/ar.dft"));
    }
}

// A different kind makes a different model, while gas and temperature may differ within the same
// one. Identifiers and gas names are compared without regard to case.
TEST(DFTModelSpecTest, ComparisonsAndClear) {
    CDFTModelSpec a;
    a.Set(4, 0, 1, 77, CStr(u"N2"), CStr(u"Carbon Slit"));
    CDFTModelSpec b;
    b.Set(4, 0, 1, 90, CStr(u"Ar"), CStr(u"carbon SLIT"));
    EXPECT_TRUE(a.SameModel(b));
    EXPECT_TRUE(a.SameModelAndIdentifier(b));
    b.Set(4, 1, 1, 90, CStr(u"Ar"), CStr(u"carbon SLIT"));
    EXPECT_FALSE(a.SameModel(b));
    EXPECT_FALSE(a.SameModelAndIdentifier(b));
    b.Set(4, 0, 1, 77, CStr(u"N2"), CStr(u"Carbon Cylinder"));
    EXPECT_TRUE(a.SameModel(b));
    EXPECT_FALSE(a.SameModelAndIdentifier(b));
    EXPECT_TRUE(a.SameGas(CStr(u"n2")));
    EXPECT_FALSE(a.SameGas(CStr(u"Ar")));

    struct SCase {
        double t;
        bool near;
    };
    // Around the bath temperature of 77 the limit is 2 to either side and exclusive: 78.999 is
    // near, 75 and 79 are not. The sign counts, so -77 is far off.
    for (const SCase& c : {SCase{77, true}, SCase{78.5, true}, SCase{75.5, true}, SCase{75, false},
                           SCase{79, false}, SCase{78.999, true}, SCase{-77, false}}) {
        EXPECT_EQ(a.NearBathTemperature(c.t), c.near) << c.t;
    }

    a.SetFilePath(CStr(u"/models/carbon.dft"));
    a.SetStatus(2);
    a.Clear();
    EXPECT_EQ(a.GetModelNumber(), 0);
    EXPECT_EQ(a.GetBathTemperature(), 0);
    EXPECT_EQ(a.GetStatus(), 0);
    EXPECT_TRUE(a.GetIdentifier().IsEmpty());
    EXPECT_TRUE(a.GetGas().IsEmpty());
    EXPECT_EQ(a.GetFilePath(), CStr(u"/models/carbon.dft"));
}

TEST(DFTModelSpecTest, AssignmentKeepsTheStatus) {
    CDFTModelSpec source;
    source.Set(5, 1, 0, 273.15, CStr(u"CO2"), CStr(u"CO2 carbon"));
    source.SetStatus(2);
    source.SetFilePath(CStr(u"co2.dft"));
    CDFTModelSpec target;
    target.SetStatus(9);
    // The cast selects assignment from the base class, which takes over the path as well but
    // leaves the target's status of 9 alone.
    target = static_cast<const CDFTModelSpecBase&>(source);
    EXPECT_EQ(target.GetStatus(), 9);
    EXPECT_TRUE(target.SameModelAndIdentifier(source));
    EXPECT_EQ(target.GetGas(), CStr(u"CO2"));
    EXPECT_EQ(target.GetFilePath(), CStr(u"co2.dft"));
    EXPECT_EQ(target.GetEditor(), nullptr);
}

// The registry is one object for the whole process, so this holds only while no other test in the
// program adds to it. The test below fills a list of its own.
TEST(DFTModelListTest, ProgramRegistryStartsEmpty) {
    CDFTModelSpec wanted;
    wanted.Set(0, 0, 0, 77, CStr(u"N2"), CStr(u"anything"));
    EXPECT_EQ(&CDFTModelList::Instance(), &CDFTModelList::Instance());
    EXPECT_EQ(CDFTModelList::Instance().GetCount(), 0);
    EXPECT_EQ(CDFTModelList::Instance().Find(wanted), -1);
}

TEST(DFTModelListTest, FindTakesTheFirstEntryOfTheSameModelAndIdentifier) {
    CDFTModelList list;
    auto add = [&list](int number, int kind, const char16_t* identifier) {
        auto entry = std::make_unique<CDFTModelSpec>();
        entry->Set(number, kind, 0, 77, CStr(u"N2"), CStr(identifier));
        list.Add(std::move(entry));
    };
    add(1, 0, u"Slit");
    add(1, 1, u"Slit");
    add(1, 1, u"SLIT");
    CDFTModelSpec wanted;
    // Temperature 0 and no gas do not hinder a match. Entry 0 has another kind, entries 1 and 2
    // both match, and the lower index is returned.
    wanted.Set(1, 1, 0, 0, CStr(), CStr(u"slit"));
    EXPECT_EQ(list.Find(wanted), 1);
    wanted.Set(2, 1, 0, 0, CStr(), CStr(u"slit"));
    EXPECT_EQ(list.Find(wanted), -1);
}

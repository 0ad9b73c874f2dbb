// A penetrometer file, a material file, a sample, a method and a service test, each opened by
// File > Open in the running program and closed again without a change: the file is only looked at, so its
// bytes and its modification time stay as they were.
#include "tests/sample/document/SampleAppFixture.h"

#include "core/catalogue/FileSubsystem.h"
#include "sample/document/T2Sample.h"
#include "sample/material/T2MaterialProp.h"
#include "sample/measured/T2PenetrometerProp.h"
#include "service/document/ScrSample.h"
#include "tests/support/SaveStepsWindows.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace NOpenCloseUnchangedTest {

using namespace NSampleAppTest;

enum class EKind { Penetrometer, Material, Sample, Method, ServiceTest };

struct SKindCase {
    const char* name;
    EKind kind;
    const char* file;
};

void PrintTo(const SKindCase& kindCase, std::ostream* os) {
    *os << kindCase.name;
}

std::string BytesOf(const std::string& path) {
    std::ifstream is(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(is), std::istreambuf_iterator<char>()};
}

class OpenCloseUnchangedTest : public CSampleAppFixture, public ::testing::WithParamInterface<SKindCase> {
protected:
    // The document as the program writes a new one of its kind, saved once more with an edit, so
    // that the file holds the space a save gives up, as a file in use does.
    static void Make(EKind kind, const CFileSpec& spec) {
        CFileManager* catalogue = &GetFileSubsystem()->GetCatalogue();
        switch (kind) {
        case EKind::Penetrometer: {
            CT2PenetrometerProp pen(catalogue, spec, HUB_EXCLUSIVE);
            pen.SetText(CStr(u"Pen 5cc"));
            pen.m_assemblyMass.SetValue(66.5);
            ASSERT_TRUE(pen.WriteToFile(CFileSpec::NullSpec()));
            pen.m_assemblyMass.SetValue(67.5);
            ASSERT_TRUE(pen.WriteToFile(CFileSpec::NullSpec()));
            return;
        }
        case EKind::Material: {
            CT2MaterialProp material(catalogue, spec, HUB_EXCLUSIVE);
            material.SetText(CStr(u"Alumina"));
            ASSERT_TRUE(material.WriteToFile(CFileSpec::NullSpec()));
            material.SetText(CStr(u"Alumina 2"));
            ASSERT_TRUE(material.WriteToFile(CFileSpec::NullSpec()));
            return;
        }
        case EKind::Sample: {
            auto sample = CreateT2Sample(spec, HUB_EXCLUSIVE);
            ASSERT_TRUE(sample);
            sample->SetDefaults();
            sample->SetText(CStr(u"Looked-at sample"));
            ASSERT_TRUE(sample->WriteToFile(CFileSpec::NullSpec()));
            sample->SetText(CStr(u"Looked-at sample 2"));
            ASSERT_TRUE(sample->WriteToFile(CFileSpec::NullSpec()));
            return;
        }
        case EKind::Method: {
            auto method = CreateHgPoroMethod(spec, HUB_EXCLUSIVE, false);
            ASSERT_TRUE(method);
            method->SetDefaults();
            ASSERT_TRUE(method->WriteToFile(CFileSpec::NullSpec()));
            ASSERT_TRUE(method->WriteToFile(CFileSpec::NullSpec()));
            return;
        }
        case EKind::ServiceTest: {
            CScrSample test(0, catalogue, spec, HUB_EXCLUSIVE, true);
            ASSERT_TRUE(test.IsBound());
            test.SetDefaults();
            test.SetText(CStr(u"Looked-at test"));
            ASSERT_TRUE(test.WriteToFile(CFileSpec::NullSpec()));
            test.SetText(CStr(u"Looked-at test 2"));
            ASSERT_TRUE(test.WriteToFile(CFileSpec::NullSpec()));
            return;
        }
        }
    }
};

// File > Open, then the window's close from its system menu: no question, and nothing written.
TEST_P(OpenCloseUnchangedTest, AFileOnlyLookedAtIsNotWritten) {
    const std::string path = DataFolder() + "/" + GetParam().file;
    const CFileSpec spec(CStr(NPlatform::Utf8ToUtf16(path)));
    ASSERT_NO_FATAL_FAILURE(Make(GetParam().kind, spec));
    // A time well before the test's, so that any write shows.
    const auto earlier = std::filesystem::last_write_time(path) - std::chrono::hours(24 * 400);
    std::filesystem::last_write_time(path, earlier);
    const std::string before = BytesOf(path);
    CContainer* window = OpenSampleWindow(spec);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->GetDataObject()->GetFileSpec() == spec);
    EXPECT_FALSE(window->IsModified());
    const HWND handle = window->GetSafeHwnd();
    messages->answers.clear();
    NSaveStepsWindows::CloseWindow(*window);
    ASSERT_FALSE(IsWindow(handle));
    EXPECT_TRUE(BytesOf(path) == before) << "the file was written: " << before.size() << " -> "
                                         << std::filesystem::file_size(path) << " bytes";
    EXPECT_TRUE(std::filesystem::last_write_time(path) == earlier) << "its modification time changed";
}

std::string CaseName(const ::testing::TestParamInfo<SKindCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Kinds, OpenCloseUnchangedTest,
                         ::testing::Values(SKindCase{"Sample", EKind::Sample, "LOOKED.SMP"},
                                           SKindCase{"Method", EKind::Method, "LOOKED.MTH"},
                                           SKindCase{"Penetrometer", EKind::Penetrometer, "LOOKED.PEN"},
                                           SKindCase{"Material", EKind::Material, "LOOKED.MTP"},
                                           SKindCase{"ServiceTest", EKind::ServiceTest, "LOOKED.SVT"}),
                         CaseName);

} // namespace NOpenCloseUnchangedTest

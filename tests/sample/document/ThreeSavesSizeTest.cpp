// A penetrometer file, a material file, a sample and a method, each opened by File > Open in the
// running program and edited and saved from its window three times: after every save the file is
// no longer than the save left it before the commit that shortens files was made (the sizes listed
// beside each case, measured with the same edits), and it opens whole.
#include "tests/sample/document/SampleAppFixture.h"

#include "core/catalogue/FileSubsystem.h"
#include "sample/document/T2Sample.h"
#include "sample/material/T2MaterialProp.h"
#include "sample/measured/T2PenetrometerProp.h"
#include "tests/core/ContainerCheck.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>

namespace {

using namespace NSampleAppTest;

enum class EKind { Penetrometer, Material, Sample, Method };

struct SSizesCase {
    const char* name;
    EKind kind;
    const char* file;
    // The field typed into, and the one the focus moves to after.
    int field;
    int next;
    std::array<const char16_t*, 3> values;
    // The file's size after each save before.
    std::array<std::uintmax_t, 3> before;
};

void PrintTo(const SSizesCase& sizesCase, std::ostream* os) {
    *os << sizesCase.name;
}

class ThreeSavesSizeTest : public CSampleAppFixture, public ::testing::WithParamInterface<SSizesCase> {
protected:
    // The document as the program writes a new one of its kind.
    static void Make(EKind kind, const CFileSpec& spec) {
        CFileManager* catalogue = &GetFileSubsystem()->GetCatalogue();
        switch (kind) {
        case EKind::Penetrometer: {
            CT2PenetrometerProp pen(catalogue, spec, HUB_EXCLUSIVE);
            pen.SetText(CStr(u"Pen 5cc"));
            pen.m_assemblyMass.SetValue(66.5);
            ASSERT_TRUE(pen.WriteToFile(CFileSpec::NullSpec()));
            return;
        }
        case EKind::Material: {
            CT2MaterialProp material(catalogue, spec, HUB_EXCLUSIVE);
            material.SetText(CStr(u"Alumina"));
            ASSERT_TRUE(material.WriteToFile(CFileSpec::NullSpec()));
            return;
        }
        case EKind::Sample: {
            auto sample = CreateT2Sample(spec, HUB_EXCLUSIVE);
            ASSERT_TRUE(sample);
            sample->SetDefaults();
            sample->SetText(CStr(u"Sized sample"));
            ASSERT_TRUE(sample->WriteToFile(CFileSpec::NullSpec()));
            return;
        }
        case EKind::Method: {
            auto method = CreateHgPoroMethod(spec, HUB_EXCLUSIVE, false);
            ASSERT_TRUE(method);
            method->SetDefaults();
            ASSERT_TRUE(method->WriteToFile(CFileSpec::NullSpec()));
            return;
        }
        }
    }
};

TEST_P(ThreeSavesSizeTest, NoSaveLeavesTheFileLongerThanBefore) {
    const SSizesCase& c = GetParam();
    const std::string path = DataFolder() + "/" + c.file;
    const CFileSpec spec(CStr(NPlatform::Utf8ToUtf16(path)));
    ASSERT_NO_FATAL_FAILURE(Make(c.kind, spec));
    CContainer* window = OpenSampleWindow(spec);
    ASSERT_NE(window, nullptr);
    std::array<std::uintmax_t, 3> sizes{};
    for (std::size_t save = 0; save < sizes.size(); ++save) {
        CWnd* page = window->GetCurrentPage();
        ASSERT_NE(page, nullptr);
        Type(*page, c.field, c.values[save], c.next);
        ASSERT_TRUE(window->IsModified()) << "save " << save;
        NPlatform::SimulateClick(window->GetSaveButton());
        NPlatform::ProcessUiEvents();
        NPlatform::PumpMessages();
        ASSERT_FALSE(window->IsModified()) << "save " << save;
        sizes[save] = std::filesystem::file_size(path);
        EXPECT_EQ(NContainerCheck::CheckContainerFile(path), "") << "save " << save;
    }
    std::cout << c.name << " sizes after each save:";
    for (std::size_t save = 0; save < sizes.size(); ++save)
        std::cout << " " << sizes[save] << " (before " << c.before[save] << ")";
    std::cout << "\n";
    for (std::size_t save = 0; save < sizes.size(); ++save)
        EXPECT_LE(sizes[save], c.before[save]) << "save " << save;
    CloseWindow(window);
}

constexpr int kAssemblyMass = 106;
constexpr int kPenConstant = 103;
constexpr int kSurfaceArea = 146;
constexpr int kHasDensities = 139;
constexpr int kSampleId = 1012;
constexpr int kSampleMass = 1110;

// A penetrometer or a material file: a number typed into a field, the focus then moved on.
SSizesCase NumberCase(const char* name, EKind kind, const char* file, int field, int next,
                      std::array<const char16_t*, 3> values, std::array<std::uintmax_t, 3> before) {
    return {name, kind, file, field, next, values, before};
}

// A sample or a method: its Sample ID typed longer and shorter again.
SSizesCase IdCase(const char* name, EKind kind, const char* file, std::array<std::uintmax_t, 3> before) {
    return {name, kind, file, kSampleId, kSampleMass, {u"First edit", u"Second edit", u"Third edit"}, before};
}

INSTANTIATE_TEST_SUITE_P(
    Documents, ThreeSavesSizeTest,
    ::testing::Values(NumberCase("Penetrometer", EKind::Penetrometer, "SIZED.PEN", kAssemblyMass,
                                 kPenConstant, {u"61.25", u"62.5", u"63.75"}, {29224, 43750, 15175}),
                      NumberCase("Material", EKind::Material, "SIZED.MTP", kSurfaceArea, kHasDensities,
                                 {u"1.5", u"2.5", u"3.5"}, {29196, 43722, 15153}),
                      IdCase("Sample", EKind::Sample, "SIZED.SMP", {57486, 42336, 56862}),
                      IdCase("Method", EKind::Method, "SIZED.MTH", {57264, 41980, 56506})),
    [](const ::testing::TestParamInfo<SSizesCase>& info) { return std::string(info.param.name); });

} // namespace

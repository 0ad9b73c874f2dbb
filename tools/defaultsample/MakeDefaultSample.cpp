// Writes the default sample of a new program folder: the sample the program itself would write on
// its first start, with the summary, the table and the main graph ticked in its report list, so
// that the first sample a newcomer makes from it has a report. Beside it, in param/, go a
// demonstration penetrometer (a 5 mL powder penetrometer) and material, which the default sample
// takes with plausible sample and assembly masses, so that the first analysis measures a full
// curve and every summary value. A file that exists is left as it is: the user's own default
// sample, penetrometer and material are never replaced.
//
//   hgdefaultsample <program folder>
#include "app/ProgramFile.h"
#include "core/catalogue/FileManager.h"
#include "core/catalogue/Hub.h"
#include "core/storage/FileSpec.h"
#include "hgreports/lists/HgReportList.h"
#include "hgreports/lists/ReportListData.h"
#include "hgreports/sample/HgSampleReports.h"
#include "platform/runtime/ProgramFolder.h"
#include "platform/runtime/TextCodec.h"
#include "reportsys/report/BaseReport.h"
#include "sample/document/FileFamilies.h"
#include "sample/document/T2Sample.h"
#include "sample/info/T2SampleInfo.h"
#include "sample/material/T2MaterialProp.h"
#include "sample/measured/T2PenetrometerProp.h"
#include "sample/report/T2ReportOptions.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// The sample, method, method part, penetrometer, analysis conditions and report options files: the
// program's catalogue names them after the family, so the attributes written here are the ones
// the program writes.
constexpr int kFamilyFileTypes[] = {625, 635, 634, 628, 627, 629};
constexpr WORD kFirstReport[] = {POSITION_SUMMARY, POSITION_TABLE, POSITION_MAIN_GRAPH};

// The demonstration penetrometer: a 5 mL powder bulb with its stem, constant (µL/pF), head
// pressure (psia) and empty mass (g).
constexpr const char16_t* kPenName = u"DEMO1 - 5 cc Bulb, 1.131 cc Stem, Powder";
constexpr double kPenConstant = 21.63;
constexpr double kPenVolume = 6.1;
constexpr double kPenStemVolume = 1.131;
constexpr double kPenHeadPressure = 4.68;
constexpr double kPenMass = 66.5;
constexpr const char16_t* kMaterialName = u"Demonstration alumina powder";
// 2.5 g of a powder of 1.5 mL bulk volume: the penetrometer, the sample and the 4.6 mL of
// mercury (13.5335 g/mL) around it weigh 131.25 g.
constexpr double kSampleMass = 2.5;
constexpr double kAssemblyMass = 131.25;

int Fail(const char* what, const std::string& path) {
    std::fprintf(stderr, "hgdefaultsample: %s: %s\n", what, path.c_str());
    return 1;
}

CFileSpec SpecIn(const std::string& folder, const CStr& name, const char16_t* extension) {
    CFileSpec spec(CStr(NPlatform::Utf8ToUtf16(folder + '/')));
    spec.SetName(name);
    spec.SetExtension(CStr(extension));
    return spec;
}

void SetDemoPenetrometer(CT2PenetrometerProp& pen) {
    pen.m_name = CStr(kPenName);
    pen.m_constant.SetValue(kPenConstant);
    pen.m_penVolume.SetValue(kPenVolume);
    pen.m_stemVolume.SetValue(kPenStemVolume);
    pen.m_headPressure.SetValue(kPenHeadPressure);
    pen.m_assemblyMass.SetValue(kPenMass);
}

// A stand-alone document of the demonstration values, unless the file is there already.
template <class TDocument, class TSetValues>
bool WriteDocument(CFileManager& catalogue, const CFileSpec& spec, TSetValues setValues) {
    if (spec.FileExists())
        return true;
    TDocument document(&catalogue, spec, HUB_EXCLUSIVE);
    if (!document.IsBound())
        return false;
    setValues(document);
    return document.WriteSubset(document.GetSubsetFile());
}

// The penetrometer and the material files in param/, named after what they hold.
int WriteDemoParameters(CFileManager& catalogue, const std::string& folder) {
    const std::string param = folder + "/param";
    std::error_code error;
    std::filesystem::create_directories(param, error);
    const CFileSpec pen = SpecIn(param, CStr(u"Demo 5cc powder"), u"PEN");
    if (!WriteDocument<CT2PenetrometerProp>(catalogue, pen, SetDemoPenetrometer))
        return Fail("cannot write the demonstration penetrometer", pen.GetLocalPath());
    const CFileSpec material = SpecIn(param, CStr(u"Demo alumina"), u"MTP");
    const auto setMaterial = [](CT2MaterialProp& prop) { prop.SetText(CStr(kMaterialName)); };
    if (!WriteDocument<CT2MaterialProp>(catalogue, material, setMaterial))
        return Fail("cannot write the demonstration material", material.GetLocalPath());
    return 0;
}

// The default sample takes the demonstration penetrometer and material, and the masses of a
// sample in it.
bool SetDemoSample(CT2Sample& sample) {
    CT2PenetrometerProp* pen = sample.GetPenetrometerProp();
    CT2MaterialProp* material = sample.GetMaterialProp();
    CT2SampleInfo* info = sample.GetT2SampleInfo();
    if (!pen || !material || !info)
        return false;
    SetDemoPenetrometer(*pen);
    material->SetText(CStr(kMaterialName));
    info->GetMasses().sampleMass.SetValue(kSampleMass);
    info->GetAssemblyMass().SetValue(kAssemblyMass);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: hgdefaultsample <program folder>\n");
        return 2;
    }
    const std::string folder = NPlatform::AbsoluteFromCurrentFolder(argv[1]);
    // As the program registers them at its start.
    RegisterSampleDocuments();
    RegisterHgSampleReports();
    const CStr family(kCurrentFamilyName);
    CFileManager catalogue(family);
    for (const int type : kFamilyFileTypes)
        catalogue.RegisterAppName(type, family);
    if (const int failed = WriteDemoParameters(catalogue, folder))
        return failed;
    // Where the program looks for it: its own name with the extension SMP, in the program folder.
    const CFileSpec spec = SpecIn(folder, GetExecutableName(), u"SMP");
    if (spec.FileExists())
        return 0;
    const std::string path = spec.GetLocalPath();
    std::unique_ptr<CT2Sample> sample = CreateT2DefaultSample(&catalogue, spec, family, HUB_EXCLUSIVE);
    if (!sample || !sample->IsBound() || !sample->IsComplete() || !SetDemoSample(*sample))
        return Fail("cannot create the default sample", path);
    CHgReportListBase* list = GetHgReportList(*sample->GetReportOptions());
    if (!list)
        return Fail("the default sample has no report list", path);
    for (const WORD position : kFirstReport) {
        if (CBaseReport* item = list->GetAt(position))
            item->SetEnabled(1);
    }
    if (!sample->WriteToFile(CFileSpec::NullSpec()))
        return Fail("cannot write the default sample", path);
    return 0;
}

// Writes the default sample of a new program folder: the sample the program itself would write on
// its first start, with the summary, the table and the main graph ticked in its report list, so
// that the first sample a newcomer makes from it has a report. A file that exists is left as it
// is: the user's own default sample is never replaced.
//
//   hgdefaultsample <program folder>
#include "app/ProgramFile.h"
#include "core/catalogue/FileManager.h"
#include "core/catalogue/Hub.h"
#include "core/storage/FileSpec.h"
#include "hgreports/lists/HgReportList.h"
#include "hgreports/lists/ReportListData.h"
#include "hgreports/sample/HgSampleReports.h"
#include "platform/runtime/TextCodec.h"
#include "reportsys/report/BaseReport.h"
#include "sample/document/FileFamilies.h"
#include "sample/document/T2Sample.h"
#include "sample/report/T2ReportOptions.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

// The sample, method, method part, penetrometer, analysis conditions and report options files: the
// program's catalogue names them after the family, so the attributes written here are the ones
// the program writes.
constexpr int kFamilyFileTypes[] = {625, 635, 634, 628, 627, 629};
constexpr WORD kFirstReport[] = {POSITION_SUMMARY, POSITION_TABLE, POSITION_MAIN_GRAPH};

int Fail(const char* what, const char* path) {
    std::fprintf(stderr, "hgdefaultsample: %s: %s\n", what, path);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: hgdefaultsample <program folder>\n");
        return 2;
    }
    // Where the program looks for it: its own name with the extension SMP, in the program folder.
    CFileSpec spec(CStr(NPlatform::Utf8ToUtf16(std::string(argv[1]) + '/')));
    spec.SetName(GetExecutableName());
    spec.SetExtension(CStr(u"SMP"));
    if (spec.FileExists())
        return 0;
    const std::string path = spec.GetLocalPath();
    // As the program registers them at its start.
    RegisterSampleDocuments();
    RegisterHgSampleReports();
    const CStr family(kCurrentFamilyName);
    CFileManager catalogue(family);
    for (const int type : kFamilyFileTypes)
        catalogue.RegisterAppName(type, family);
    std::unique_ptr<CT2Sample> sample = CreateT2DefaultSample(&catalogue, spec, family, HUB_EXCLUSIVE);
    if (!sample || !sample->IsBound() || !sample->IsComplete())
        return Fail("cannot create the default sample", path.c_str());
    CHgReportListBase* list = GetHgReportList(*sample->GetReportOptions());
    if (!list)
        return Fail("the default sample has no report list", path.c_str());
    for (const WORD position : kFirstReport) {
        if (CBaseReport* item = list->GetAt(position))
            item->SetEnabled(1);
    }
    if (!sample->WriteToFile(CFileSpec::NullSpec()))
        return Fail("cannot write the default sample", path.c_str());
    return 0;
}

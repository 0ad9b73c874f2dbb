// Writes the demonstration tests of a program folder: the two templates into service/template,
// the test ready to run and the example test into service. A file that exists is left as it is:
// an operator's test of that name is never replaced.
//
//   hgsvtdemo <program folder>
#include "core/catalogue/FileManager.h"
#include "platform/runtime/ProgramFolder.h"
#include "platform/runtime/TextCodec.h"
#include "sample/document/FileFamilies.h"
#include "scripts/steps/ScrStepFamily.h"
#include "service/ServiceTests.h"
#include "service/demo/ServiceDemo.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: hgsvtdemo <program folder>\n");
        return 2;
    }
    // As the program registers them at its start.
    InstallServiceTests();
    RegisterStepPrototypesT300();
    const CStr family(kCurrentFamilyName);
    CFileManager catalogue(family);
    catalogue.RegisterAppName(1050, family);
    const std::string folder = NPlatform::AbsoluteFromCurrentFolder(argv[1]);
    if (!WriteDemonstrationTests(catalogue, CStr(NPlatform::Utf8ToUtf16(folder)))) {
        std::fprintf(stderr, "hgsvtdemo: the demonstration tests could not all be written into %s\n",
                     folder.c_str());
        return 1;
    }
    return 0;
}

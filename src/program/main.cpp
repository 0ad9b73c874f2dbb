// The program: "hgporo --version" prints its name and version; otherwise it runs.
#include "app/FileVersionInfo.h"
#include "app/T410App.h"
#include "platform/runtime/AppHost.h"
#include "platform/runtime/TextCodec.h"
#include "program/ProgramComposition.h"

#include <cstdio>
#include <cstring>

namespace {

int PrintVersion() {
    CFileVersionInfo version;
    version.Load();
    const std::string name =
        NPlatform::Utf16ToUtf8(version.GetString(CFileVersionInfo::VS_PRODUCT_NAME).Value());
    const std::string number =
        NPlatform::Utf16ToUtf8(version.GetString(CFileVersionInfo::VS_PRODUCT_VERSION).Value());
    std::printf("%s %s\n", name.c_str(), number.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Only the first argument is compared, and the version returns before the host or any program
    // hook is set up.
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0)
        return PrintVersion();
    NPlatform::CAppHost host(argc, argv);
    // Declared before the application so that its hooks exist first and, as locals go in reverse
    // order, are put back only after the application object has gone.
    CProgramComposition program;
    CT410App app(program.MakeAppOptions(&host));
    program.Attach(app);
    const int result = app.Main();
    // The application is destroyed before the composition, so leaving this to the composition's
    // destructor would detach from an object already gone.
    program.Detach();
    return result;
}

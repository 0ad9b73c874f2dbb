// The main of every test executable: a headless application with its event loop, and a fixed
// locale, so that no result depends on the machine the tests run on.
#include "TestHost.h"

#include "platform/runtime/AppHost.h"
#include "platform/runtime/Environment.h"
#include "platform/runtime/Locale.h"

#include <gtest/gtest.h>

namespace {
NPlatform::CAppHost* g_host = nullptr;
}

NPlatform::CAppHost& TestAppHost() {
    return *g_host;
}

int main(int argc, char** argv) {
    if (!NPlatform::GetEnvironment("QT_QPA_PLATFORM"))
        NPlatform::SetEnvironment("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    NPlatform::CAppHost host(argc, argv);
    g_host = &host;
    NPlatform::InstallLocale(NPlatform::MakeNamedLocale("en_US"));
    const int result = RUN_ALL_TESTS();
    NPlatform::InstallLocale(nullptr);
    g_host = nullptr;
    return result;
}

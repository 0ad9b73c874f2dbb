#pragma once
// The program folder the service-test rigs start from: the settings file of one unit (serial
// DEM1), the service-test folders, the file subsystem over them and the unit's configuration with
// its Hardware folder, the service tests and the step prototypes registered.
#include "tests/core/CatalogueTestSupport.h"

#include "core/catalogue/FileSubsystem.h"
#include "instrument/InstConfigT410.h"
#include "scripts/steps/ScrStepFamily.h"
#include "service/ServiceTests.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace NServiceTest {

inline void PrepareServiceHome(const std::string& home, std::unique_ptr<CFileSubsystem>& files,
                               std::shared_ptr<CInstConfigT410>& config,
                               std::optional<int> modelCode = std::nullopt) {
    std::ofstream(home + "/hgporo.INI") << "[Unit 1]\nSerial=DEM1\n";
    // The test files' types are registered with the script family, which the step prototypes
    // register: the hook first.
    InstallServiceTests();
    RegisterStepPrototypesT300();
    // The service-test folders exist before the file subsystem reads where they are.
    for (const char* folder : {"/service/template", "/service/userdiag"})
        std::filesystem::create_directories(home + folder);
    files = std::make_unique<CFileSubsystem>(NCatalogueTest::Text("T410"),
                                             NCatalogueTest::SpecOf(home + "/hgporo.INI"));
    config = std::make_shared<CInstConfigT410>(1);
    if (modelCode)
        config->SetModelCode(*modelCode);
    std::filesystem::create_directories(config->GetHardwareFolder().GetLocalPath());
}

} // namespace NServiceTest

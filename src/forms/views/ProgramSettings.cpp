/*
 * Builds the settings path from the program folder on each call.
 */
#include "forms/views/ProgramSettings.h"

#include "platform/runtime/ProgramFolder.h"

std::string ProgramSettingsPath() {
    return NPlatform::ProgramFolder() + "/hgporo.INI";
}

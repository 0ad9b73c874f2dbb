/*
 * Builds the file specs of the program and of its settings file; the latter comes from
 * ProgramSettingsPath and not from the executable's name here.
 */
#include "app/ProgramFile.h"

#include "forms/views/ProgramSettings.h"
#include "platform/runtime/ProgramFolder.h"
#include "platform/runtime/TextCodec.h"

CStr GetExecutableName() {
    return CStr(u"hgporo");
}

CFileSpec GetProgramFileSpec() {
    CFileSpec spec(CStr(NPlatform::Utf8ToUtf16(NPlatform::ProgramFolder() + '/')));
    spec.SetName(GetExecutableName());
    return spec;
}

CFileSpec GetProgramIniSpec() {
    return CFileSpec(CStr(NPlatform::Utf8ToUtf16(ProgramSettingsPath())));
}

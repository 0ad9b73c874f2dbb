#pragma once
// The service-test documents as the step list page's source of scripts to import: a "*.SVT" file
// opened for reading as a test of the list's variant, its step list read from its conditions.
#include "scripts/editors/ScrScriptOpener.h"

class CScrSampleOpener : public IScrScriptOpener {
public:
    std::unique_ptr<IScrOpenedScript> Open(int variant, const CFileSpec& file) override;
};

// Installs the opener for the program's lifetime; the page offers its import from then on.
void InstallScrSampleOpener();

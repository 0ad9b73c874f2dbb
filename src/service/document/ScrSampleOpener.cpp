#include "service/document/ScrSampleOpener.h"

#include "core/catalogue/FileManager.h"
#include "core/catalogue/Hub.h"
#include "core/runtime/UserMessage.h"
#include "service/document/ScrAnalysisCond.h"
#include "service/document/ScrSample.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace {

// Holds the test open while its steps are copied; releasing it closes the file.
class CScrOpenedSample : public IScrOpenedScript {
public:
    explicit CScrOpenedSample(std::unique_ptr<CScrSample> test) : m_test(std::move(test)) {}
    const CScrAnlScript& GetScript() const override { return m_test->GetConditions()->GetScript(); }

private:
    std::unique_ptr<CScrSample> m_test;
};

} // namespace

std::unique_ptr<IScrOpenedScript> CScrSampleOpener::Open(int variant, const CFileSpec& file) {
    // Read access to a missing file gives a new, empty test: nothing to import, and the operator
    // must hear that the file is not there.
    std::error_code error;
    if (!std::filesystem::is_regular_file(file.GetLocalPath(), error)) {
        PostFileErrorMessage(ENOENT, file);
        return nullptr;
    }
    // Opened quietly, so that the error is told once, here.
    auto test = std::make_unique<CScrSample>(variant, GetFileCatalogue(), file, HUB_READ, false);
    if (!test->IsBound() || !test->GetConditions()) {
        test->ReportFileError();
        return nullptr;
    }
    // A test that could not be read whole has told so on opening; its steps may be part of what
    // was lost, so none are taken from it.
    if (test->IsDamaged())
        return nullptr;
    return std::make_unique<CScrOpenedSample>(std::move(test));
}

void InstallScrSampleOpener() {
    static CScrSampleOpener opener;
    SetScrScriptOpener(&opener);
}

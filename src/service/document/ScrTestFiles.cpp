// The service-test files.

#include "service/document/ScrTestFiles.h"

#include "app/MainFrameBase.h"
#include "core/catalogue/FileManager.h"
#include "core/catalogue/FileSubsystem.h"
#include "core/catalogue/SubsetFactory.h"
#include "core/runtime/UserMessage.h"
#include "service/ServiceStrings.h"
#include "service/document/ScrAnalysisCond.h"
#include "service/document/ScrReportOpt.h"
#include "service/document/ScrSample.h"
#include "service/document/ScrSampleInfo.h"

#include <boost/format.hpp>

#include <array>

namespace {

constexpr DWORD kCounterLimit = 60000;
constexpr int kUserDiagFolderKind = 4;
constexpr int kCodeChars = 4;

// A text as it may stand in a file name: separators, wildcards and control characters become "_".
CStr FileNameSafe(const CStr& text) {
    // Forward and back slash are in the list, so a prefix or code can't add a folder level to the
    // path.
    static const std::u16string forbidden = u"/\\:*?\"<>|";
    std::u16string safe = text.Value();
    for (char16_t& ch : safe) {
        if (ch < 0x20 || ch == 0x7F || forbidden.find(ch) != std::u16string::npos)
            ch = u'_';
    }
    // A null character counts as a control character and is "_" by now, so c_str() can't cut the
    // text short. Each character is replaced one for one, so the length stays the same.
    return CStr(safe.c_str());
}

// Prefix "AB", code "WXYZ" and counter 7 give "ABWXYZ00007.SVT". The width of five only pads, so
// the caller keeps the counter below kCounterLimit.
CStr TestFileName(const CStr& prefix, const CStr& code, DWORD counter) {
    return CStr(boost::wformat(L"%s%s%05d.SVT") % prefix.ToWide() % code.ToWide() % counter);
}

// Empty without a file subsystem; the name built from it then has no folder part.
CStr UserDiagnosticsFolder() {
    const CFileSubsystem* files = GetFileSubsystem();
    return files ? files->FindSelectorInfo(kUserDiagFolderKind).GetFolder() : CStr();
}

void RegisterMasks(WORD document, const wchar_t* suffix, WORD conditions, WORD options) {
    CMainFrameBase* frame = CMainFrameBase::GetMainFrame();
    // Only the masks depend on the main frame: without one they are skipped, while the caller
    // still registers the factories.
    if (frame == nullptr)
        return;
    frame->RegisterDocumentType(document, document, CStr(boost::wformat(L"*.SVT%s") % suffix), 0);
    frame->RegisterDocumentType(document, conditions, CStr(boost::wformat(L"*.SAC%s") % suffix), 0);
    frame->RegisterDocumentType(document, options, CStr(boost::wformat(L"*.SRO%s") % suffix), 0);
}

// Below the test's own precedence: a test file holds conditions and report options too, and is
// opened as the test.
constexpr int kScrPartPrecedence = 1;

template <class TPart> CoordSubsetFactory ScrPartFactory(int variant) {
    // The variant is captured by value, so the factory can be kept after registration. The
    // catalogue is looked up at each call, and without one no part is created.
    return [variant](const CFileSpec& spec, int mode) -> std::unique_ptr<CCoordSubset> {
        CFileManager* catalogue = GetFileCatalogue();
        if (catalogue == nullptr)
            return nullptr;
        return std::make_unique<TPart>(variant, catalogue, spec, mode);
    };
}

// Stand-alone conditions and report options open in a window of their own.
void RegisterScrPartFactories(int variant, WORD conditions, WORD options) {
    RegisterCoordSubsetFactory(conditions, ScrPartFactory<CScrAnalysisCond>(variant), kScrPartPrecedence);
    RegisterCoordSubsetFactory(options, ScrPartFactory<CScrReportOpt>(variant), kScrPartPrecedence);
}

} // namespace

void RegisterScrSampleFileTypes(int variant) {
    if (variant == 0) {
        RegisterMasks(kScrSampleType, L"", kScrCondType, kScrReportOptType);
        RegisterCoordSubsetFactory(kScrSampleType, CreateScrSampleVariant0, PRECEDENCE_SAMPLE);
        RegisterScrPartFactories(0, kScrCondType, kScrReportOptType);
    } else if (variant == 1) {
        RegisterMasks(kScrSampleType067, L"-067", kScrCondType067, kScrReportOptType067);
        RegisterCoordSubsetFactory(kScrSampleType067, CreateScrSampleVariant1, PRECEDENCE_SAMPLE);
        RegisterScrPartFactories(1, kScrCondType067, kScrReportOptType067);
    }
}

// Tries one counter value after another until no file of that name exists. On success the counter
// holds the number used, not the next one, so a later call moves on only once that file is there.
// On failure the counter keeps its value.
bool MakeUniqueTestFileName(const CStr& prefix, CFileSpec& spec, WORD& counter, const CStr& code,
                            const CStr& folder) {
    spec.Clear();
    const CStr place = folder.IsEmpty() ? UserDiagnosticsFolder() : folder;
    const CStr safePrefix = FileNameSafe(prefix);
    // A code shorter than four characters is taken whole. "AB/12" is cut to "AB/1" and becomes
    // "AB_1".
    const CStr safeCode = FileNameSafe(CStr(code.Value().substr(0, kCodeChars).c_str()));
    std::u16string folderText = place.Value();
    // An empty folder gets no separator, which would otherwise turn the bare name into a path from
    // the root.
    if (!folderText.empty() && folderText.back() != u'/' && folderText.back() != u'\\')
        folderText += u'/';
    const auto nameAt = [&](DWORD n) {
        return CFileSpec(CStr(CStr(folderText.c_str()), TestFileName(safePrefix, safeCode, n)));
    };
    DWORD n = counter;
    bool wrapped = false;
    // Every counter value once, from the one given on; past 59,999 the numbering starts again at 0.
    for (DWORD tried = 0; tried <= kCounterLimit; ++tried) {
        // The caller's WORD can itself be past the limit: 61000 becomes 0 on the first pass. From
        // 59999, if that name is taken, n reaches 60000 and the next pass tries 00000.
        if (n >= kCounterLimit) {
            n = 0;
            // The flag keeps the wrap message to one per call.
            if (!wrapped) {
                wrapped = true;
                PostUserMessage(
                    CStr(FormatFromResource(kIdsScrNameWrapped) % TestFileName(safePrefix, safeCode, 0)));
            }
        }
        CFileSpec candidate = nameAt(n);
        if (!candidate.FileExists()) {
            spec = candidate;
            // n is below 60000 here, so the cast to WORD loses nothing.
            counter = static_cast<WORD>(n);
            return true;
        }
        ++n;
    }
    spec.Clear();
    PostUserMessage(CStr(FormatFromResource(kIdsScrNoFreeName) % place));
    return false;
}

bool MakeUniqueTestFileName(const CScrSample& document, CFileSpec& spec, WORD& counter, const CStr& code,
                            const CStr& folder) {
    // Without an information record the prefix is empty, and the name starts with the code.
    const CScrSampleInfo* info = document.GetInfo();
    return MakeUniqueTestFileName(info ? info->GetShortCode() : CStr(), spec, counter, code, folder);
}

std::vector<CStr>& GetRecentTestList(int variant) {
    // The lists live as long as the program and are handed out by reference, so a caller's changes
    // stay. Any variant other than 1 gets the first list.
    static std::array<std::vector<CStr>, 2> lists;
    return lists[variant == 1 ? 1 : 0];
}

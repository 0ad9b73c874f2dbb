/*
 * Builds the data object of a file through a process-wide map from subset type code to factory.
 * Registration fills the map; creation looks the code up, prepares the catalogue for it, runs the
 * factory and posts a message when the object comes back unbound. When only the file is known, it
 * is opened read-only, its subset types are collected, ChooseSubsetCode picks one registered code,
 * and the ordinary creation path takes over. A code must be registered before it is asked for, or
 * no object results.
 */
#include "core/catalogue/SubsetFactory.h"

#include "core/catalogue/FileManager.h"
#include "core/runtime/UserMessage.h"
#include "core/storage/CoordSubset.h"
#include "core/storage/FAttrGroup.h"
#include "core/storage/SubsetFile.h"
#include "core/storage/SubsetOptions.h"

#include "platform/runtime/RegularFile.h"

#include <boost/format.hpp>
#include <cerrno>
#include <climits>
#include <map>

namespace {

constexpr UINT kIdsFileNotAccessible = 1398;
constexpr UINT kIdsNoFolder = 2646;
constexpr UINT kIdsNotWritable = 2647;
constexpr UINT kIdsWriteProtected = 5222;
constexpr UINT kIdsReadOnlyFileSystem = 5223;
constexpr UINT kIdsNotWritableError = 5224;

struct SFactoryEntry {
    CoordSubsetFactory factory;
    int precedence = 0;
    WORD value = 0;
};

// In ascending code order, which the choice of a file's document kind relies on.
std::map<WORD, SFactoryEntry>& Factories() {
    // Built on the first call, so registrations that run during static initialisation find the map
    // ready.
    static std::map<WORD, SFactoryEntry> factories;
    return factories;
}

// Posts one problem at most, the missing folder before the refused write. Only the object's own
// file error depends on report.
void ReportUnbound(CCoordSubset& object, const CFileSpec& spec, bool report) {
    if (!spec.FolderExists()) {
        PostUserMessage(CStr(FormatFromResource(kIdsNoFolder) % spec.GetDisplayPath()));
        return;
    }
    if (!spec.IsWritable(false)) {
        PostUserMessage(NotWritableMessage(spec));
        return;
    }
    if (report)
        object.ReportFileError();
}

} // namespace

CStr NotWritableMessage(const CFileSpec& spec) {
    const CStr path = spec.GetDisplayPath();
    const int code = NPlatform::WriteRefusal(spec.GetLocalPath());
    if (code == 0)
        return CStr(FormatFromResource(kIdsNotWritable) % path);
    // All three texts take the same arguments in the same order: path, error number, error text.
    const UINT id = code == EACCES  ? kIdsWriteProtected
                    : code == EROFS ? kIdsReadOnlyFileSystem
                                    : kIdsNotWritableError;
    return CStr(FormatFromResource(id) % path % code % FileErrorText(code));
}

bool RegisterCoordSubsetFactory(WORD code, CoordSubsetFactory factory, int precedence, WORD value) {
    return Factories().emplace(code, SFactoryEntry{std::move(factory), precedence, value}).second;
}

bool HasCoordSubsetFactory(WORD code) {
    return Factories().count(code) != 0;
}

int GetCoordSubsetPrecedence(WORD code) {
    const auto found = Factories().find(code);
    return found == Factories().end() ? -1 : found->second.precedence;
}

std::unique_ptr<CCoordSubset> CreateCoordSubset(WORD code, const CFileSpec& spec, int mode, bool report) {
    return CreateCoordSubset(code, spec, mode, report, spec.FileExists());
}

std::unique_ptr<CCoordSubset> CreateCoordSubset(WORD code, const CFileSpec& spec, int mode, bool report,
                                                bool fileExists) {
    const auto found = Factories().find(code);
    // An entry holding an empty function counts as no factory, because calling it would throw
    // std::bad_function_call.
    if (found == Factories().end() || !found->second.factory)
        return nullptr;
    CFileManager* catalogue = GetFileCatalogue();
    if (catalogue) {
        catalogue->OpenDefaultFile(code);
        SelectFileContext(catalogue->GetAppName(code));
    }
    // Existence was settled before the factory runs, so a file the factory creates still counts as
    // new and gets its application name below.
    const bool newFile = !fileExists;
    std::unique_ptr<CCoordSubset> object = found->second.factory(spec, mode);
    if (!object)
        return nullptr;
    CSubsetFile* file = object->GetSubsetFile();
    if (newFile && file && catalogue)
        file->SetAttribute(FATTR_TYPE_APPNAME, catalogue->GetAppName(code));
    if (!object->IsBound())
        ReportUnbound(*object, spec, report);
    return object;
}

WORD ChooseSubsetCode(const std::set<WORD>& types) {
    WORD method = 0;
    WORD sample = 0;
    WORD other = 0;
    int best = INT_MIN;
    for (const auto& [code, entry] : Factories()) {
        if (types.count(code) == 0)
            continue;
        if (entry.precedence == PRECEDENCE_METHOD) {
            method = code;
        } else if (entry.precedence == PRECEDENCE_SAMPLE) {
            sample = code;
        } else if (entry.precedence >= best) {
            // Codes arrive in ascending order, so >= lets the higher one win a tie: with codes 5
            // and 9 both at precedence 1, 5 is taken first and 9 then replaces it.
            best = entry.precedence;
            other = code;
        }
    }
    // Method and sample win by kind, not by size: a type registered with precedence 7 lands in
    // other and still loses to both. Code 0 stands for none here.
    if (method != 0)
        return method;
    return sample != 0 ? sample : other;
}

std::unique_ptr<CCoordSubset> CreateCoordSubsetFromFile(const CFileSpec& spec, int mode, bool report) {
    CFileManager* catalogue = GetFileCatalogue();
    if (!catalogue)
        return nullptr;
    CSubsetFile* file =
        catalogue->OpenFile(SOpenFileRequest{nullptr, spec, HUB_READ, 0, OPEN_KIND_READ_ONLY});
    if (catalogue->GetLastError() == FM_ERR_REFUSED)
        PostUserStatus(CStr(FormatFromResource(kIdsFileNotAccessible) % spec.GetDisplayPath()));
    if (!file)
        return nullptr;
    const bool valid = file->IsValid();
    // The types are copied while the file is still held; after ReleaseFile the pointer is not used
    // again.
    const std::set<WORD> types = valid ? file->GetSubsetTypes() : std::set<WORD>{};
    catalogue->ReleaseFile(nullptr, file);
    const WORD code = valid ? ChooseSubsetCode(types) : 0;
    if (code == 0)
        return nullptr;
    return CreateCoordSubset(code, spec, mode, report);
}

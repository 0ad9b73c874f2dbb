/*
 * Holds the package's stored texts as a subset of a file. Construction empties the texts, then
 * binds, and posts a message if binding fails; reading and writing stream the texts in array
 * order.
 */
#include "service/package/ProblemDiagnosticData.h"

#include "core/runtime/UserMessage.h"
#include "core/storage/SubsetFile.h"
#include "service/package/PackageStrings.h"

#include <boost/format.hpp>

CProblemDiagnosticData::CProblemDiagnosticData(Hub* hub, const CFileSpec& file)
    : CCoordSubset(hub, file, kProblemDiagnosticMode, 0) {
    Clear();
    Bind();
    if (!IsBound())
        PostUserStatus(CStr(FormatFromResource(kIdsProbDiagUnbound) % file.GetDisplayPath()));
}

void CProblemDiagnosticData::Clear() {
    for (CStr& text : m_texts)
        text = CStr();
}

bool CProblemDiagnosticData::WriteSubset(CSubsetFile* file) {
    // The commit runs only after the base class has written successfully.
    return CCoordSubset::WriteSubset(file) && file->Commit();
}

std::size_t CProblemDiagnosticData::GetSize() const {
    // Starts at 1 for the version byte; the rest must match what WriteBody streams.
    std::size_t size = 1;
    for (const CStr& text : m_texts)
        size += text.GetStreamSize();
    return size;
}

// The version byte (1) is the container's.
WORD CProblemDiagnosticData::ReadBody(std::istream& is) {
    for (CStr& text : m_texts)
        text.Read(is);
    // Stream failure persists, so one test after the loop covers every text.
    return is ? 1 : 0;
}

WORD CProblemDiagnosticData::WriteBody(std::ostream& os) {
    for (const CStr& text : m_texts)
        text.Write(os);
    return os ? 1 : 0;
}

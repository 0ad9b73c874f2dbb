/*
 * Picks the reason an object did not reach its file, testing for read-only before the file's own
 * error code, and puts it after the path in a message from the string table.
 */
#include "spc/variables/SPCWriteFailure.h"

#include "core/runtime/UserMessage.h"
#include "core/storage/CoordSubset.h"
#include "core/storage/SubsetFile.h"

#include <boost/format.hpp>

namespace {

constexpr UINT kIdsReadOnly = 19853;
constexpr UINT kIdsNotWritten = 19834;

} // namespace

CStr SPCWriteFailureReason(const CCoordSubset& object) {
    const CSubsetFile* file = object.GetSubsetFile();
    const CFileSpec& spec = object.GetFileSpec();
    // A path where no file exists does not count as read-only; it falls through to the error code,
    // and without an open file that code is 0.
    if ((file && file->IsReadOnly()) || (spec.FileExists() && !spec.IsWritable(false)))
        return CStr(kIdsReadOnly);
    const int code = file ? file->GetLastError() : 0;
    return code != 0 ? FileErrorText(code) : CStr(kIdsNotWritten);
}

void TellSPCWriteFailure(UINT messageId, const CCoordSubset& object) {
    const CStr text(FormatFromResource(messageId) % object.GetFileSpec().GetDisplayPath() %
                    SPCWriteFailureReason(object));
    // The program's message service writes every message into the log as well.
    PostUserMessage(text);
}

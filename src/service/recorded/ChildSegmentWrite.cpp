// The coordinated write of a document part that a run keeps writing.

#include "service/recorded/ChildSegmentWrite.h"

#include "core/catalogue/BaseRequest.h"
#include "core/catalogue/Hub.h"
#include "core/storage/CoordSubset.h"
#include "core/storage/SubsetFile.h"
#include "sample/measured/CollectedDataBase.h"

// Registers the item on the hub for the path of this file before writing. A refused write answers
// false, even though the item then holds the content read from the file.
bool WriteChildSegment(CCoordSubset& item, CSubsetFile* file) {
    Hub* hub = item.GetHub();
    if (file == nullptr || hub == nullptr)
        return false;
    const CHubKey key = hub->Register(&item, item.GetSubsetType(), file->GetFileSpec().GetPath(), HUB_SUBSET);
    if (key.IsEmpty())
        return false;
    // A key other than the item's own means a registration made only for this write, which is
    // removed again at the end.
    const bool ownKey = key == item.GetSubsetKey();
    const bool runWrite = ownKey && item.GetFileStatus() == kRunWriteStatus;
    CBaseRequest request(kCollectedWriteAccess, static_cast<DWORD>(item.GetFileStatus()), 0);
    bool written = false;
    // The base class is named because an item's WriteSubset may itself call this function; a
    // virtual call would then recurse without end.
    if (runWrite || hub->Query(&item, key, request) != HUB_REFUSE)
        written = item.CCoordSubset::WriteSubset(file);
    else
        item.CCoordSubset::ReadSubset(file);
    // Sent only after the write, so that holders reading again find the new content.
    if (written && runWrite) {
        CBaseRequest notice(kCollectedWriteAccess, 0, 0);
        hub->Notify(&item, key, notice);
    }
    if (!ownKey)
        hub->Unregister(&item, key);
    return written;
}

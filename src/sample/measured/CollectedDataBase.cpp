/*
 * Reads and writes the versioned header of collected data and decides whether a copy may write its
 * data into a file. Holders of the same file find each other through the hub under a subset key: a
 * copy asks with kCollectedWriteAccess, and OnQuery of a holder that is editing refuses.
 * CheckWriteAccess records a refusal in m_writeRefused, and WriteSubset consults both that flag
 * and a fresh query. A refused copy reads the file again instead of writing. Derived classes
 * supply ReloadFromFile.
 */
#include "sample/measured/CollectedDataBase.h"

#include "core/catalogue/BaseRequest.h"
#include "core/catalogue/Hub.h"
#include "core/data/ByteStream.h"
#include "core/runtime/UserMessage.h"
#include "core/storage/SubsetFile.h"
#include "sample/measured/MeasuredStrings.h"

#include <boost/format.hpp>

namespace {

constexpr BYTE kHeaderMarker = 0xE0;
constexpr WORD kHeaderVersion = 3;
constexpr int kLegacyText3Bytes = 24;

// This list is wider than the one in CheckWriteAccess: a holder with kRunWriteStatus or
// HUB_EDIT_WRITE refuses others although it does not ask there itself.
bool IsEditingStatus(int status) {
    return status == HUB_EXCLUSIVE || status == kRunWriteStatus || status == kFullWriteStatus ||
           status == HUB_EDIT_DETACHED || status == HUB_EDIT_WRITE;
}

} // namespace

CollectedDataBase::CollectedDataBase(CCoordSubset* parent) : CCoordSubset(parent) {
    SetHeaderDefaults();
}

void CollectedDataBase::SetHeaderDefaults() {
    m_positionCode = ' ';
    m_headerWord1 = 0;
    m_headerWord2 = 0;
    m_headerText1.Empty();
    m_programText.Empty();
    m_headerText3.Empty();
    m_doneFlag = 0;
    m_date1.Clear();
    m_date2.Clear();
    m_headerValue1 = 0;
    m_headerValue2 = 0;
    m_date3.Clear();
}

std::size_t CollectedDataBase::GetHeaderSize() const {
    return 73 + m_headerText1.GetStreamSize() + m_programText.GetStreamSize() + m_headerText3.GetStreamSize();
}

bool CollectedDataBase::ReadHeader(std::istream& is) {
    WORD version = 1;
    // Peeking leaves the byte in the stream. Without the marker the header has no version field
    // and counts as version 1, and the same byte is then read as the position code.
    const bool marked = is.peek() == kHeaderMarker;
    if (marked) {
        BYTE marker = 0;
        if (!NStream::Read(is, marker) || !NStream::Read(is, version))
            return false;
    }
    NStream::Read(is, m_positionCode);
    NStream::Read(is, m_headerWord1);
    // Fields that an older version lacks are reset, so an object that is read into twice keeps
    // nothing from the earlier header.
    m_headerWord2 = 0;
    m_headerText1.Empty();
    m_programText.Empty();
    if (version >= 2) {
        NStream::Read(is, m_headerWord2);
        m_headerText1.Read(is);
        m_programText.Read(is);
    }
    // The third text depends on the marker, not on the version number: unmarked headers hold it as
    // a narrow field of 24 bytes.
    if (marked)
        m_headerText3.Read(is);
    else
        m_headerText3.ReadNarrow(is, kLegacyText3Bytes);
    NStream::Read(is, m_doneFlag);
    m_date1.Read(is);
    m_date2.Read(is);
    m_headerValue1 = 0;
    m_headerValue2 = 0;
    m_date3.Clear();
    if (version >= 3) {
        NStream::Read(is, m_headerValue1);
        NStream::Read(is, m_headerValue2);
        m_date3.Read(is);
    }
    // The single reads above are not checked, because a failed stream stays failed and shows here.
    // By then some fields may already have been replaced.
    return static_cast<bool>(is);
}

// The order must match ReadHeader field by field. The marker and version 3 are written whatever
// form was read, so an older header takes the current layout when saved.
bool CollectedDataBase::WriteHeader(std::ostream& os) const {
    NStream::Write(os, kHeaderMarker);
    NStream::Write(os, kHeaderVersion);
    NStream::Write(os, m_positionCode);
    NStream::Write(os, m_headerWord1);
    NStream::Write(os, m_headerWord2);
    m_headerText1.Write(os);
    m_programText.Write(os);
    m_headerText3.Write(os);
    NStream::Write(os, m_doneFlag);
    m_date1.Write(os);
    m_date2.Write(os);
    NStream::Write(os, m_headerValue1);
    NStream::Write(os, m_headerValue2);
    m_date3.Write(os);
    return static_cast<bool>(os);
}

CStr CollectedDataBase::GetPositionLetter() const {
    // Small codes count from A and printable ones stand for themselves: 2 gives C, 66 gives B, and
    // 200 gives Z like all codes from 127 up.
    WCHAR letter = 0;
    if (m_positionCode >= 127)
        letter = u'Z';
    else if (m_positionCode >= 32)
        letter = m_positionCode;
    else
        letter = static_cast<WCHAR>(u'A' + m_positionCode);
    CStr text;
    text += letter;
    return text;
}

CStr CollectedDataBase::GetDate1Text() {
    return m_date1.FormatDateTime();
}

CStr CollectedDataBase::GetDate2Text() {
    return m_date2.FormatDateTime();
}

bool CollectedDataBase::IsOwnSubsetKey(const CHubKey& key) const {
    // Without the test for an empty key, a copy that is not bound to a file would take an empty
    // key for its own.
    return !GetSubsetKey().IsEmpty() && key == GetSubsetKey();
}

void CollectedDataBase::CheckWriteAccess() {
    const int status = GetFileStatus();
    if (status != HUB_EXCLUSIVE && status != kFullWriteStatus && status != HUB_EDIT_DETACHED)
        return;
    Hub* hub = GetHub();
    if (hub == nullptr || GetSubsetKey().IsEmpty())
        return;
    CBaseRequest request(kCollectedWriteAccess, static_cast<DWORD>(status), 0);
    // The flag is only ever set here, so a caller that wants a fresh answer must clear it first,
    // as CheckWriteAccessAgain and FollowLetGo do.
    if (hub->Query(this, GetSubsetKey(), request) == HUB_REFUSE)
        m_writeRefused = 1;
}

void CollectedDataBase::CheckWriteAccessAgain(CSubsetFile* file) {
    m_writeRefused = 0;
    CheckWriteAccess();
    // Refused until now, this copy may be older than what the other holder left in the file.
    if (!IsWriteRefused())
        ReloadFromFile(file);
}

void CollectedDataBase::FollowLetGo(CSubsetFile* file) {
    if (file == nullptr)
        return;
    m_writeRefused = 0;
    CheckWriteAccess();
    // The file is read whether or not the new query was refused, and the notice follows the
    // reading so that those who hear it find the new data.
    ReloadFromFile(file);
    CBaseRequest reloaded(kCollectedReloaded, 0, 0);
    if (Hub* hub = GetHub(); hub && !GetSubsetKey().IsEmpty())
        hub->Notify(this, GetSubsetKey(), reloaded);
}

int CollectedDataBase::OnQuery(const CHubKey& key, CBaseRequest& request) {
    // An answer from the base class goes first; this class speaks only where the base has no
    // objection.
    const int answer = CCoordSubset::OnQuery(key, request);
    if (answer != HUB_NO_OBJECTION)
        return answer;
    if (request.GetKind() != kCollectedWriteAccess || !IsOwnSubsetKey(key))
        return HUB_NO_OBJECTION;
    // The answer depends on this holder's own file status, not on the status the asking copy sent
    // along.
    return IsEditingStatus(GetFileStatus()) ? HUB_REFUSE : HUB_ACCEPT;
}

bool CollectedDataBase::WriteSubset(CSubsetFile* file) {
    Hub* hub = GetHub();
    if (file == nullptr || hub == nullptr)
        return false;
    // The key belongs to the file being written. Saving to the bound file gives the copy's own
    // key; saving under another path gives a different one, which is asked about in the same way.
    const CHubKey key = hub->Register(this, GetSubsetType(), file->GetFileSpec().GetPath(), HUB_SUBSET);
    if (key.IsEmpty())
        return false;
    const bool ownKey = key == GetSubsetKey();
    // A refusal noted while another holder wrote the file (a run) lasts only while one does.
    if (ownKey && IsWriteRefused())
        CheckWriteAccessAgain(file);
    // What a run measured is written whatever an editor holds: the editor's copy reads the file
    // again when it is told, while points refused here would be gone for good.
    const bool runWrite = ownKey && GetFileStatus() == kRunWriteStatus;
    CBaseRequest request(kCollectedWriteAccess, static_cast<DWORD>(GetFileStatus()), 0);
    // A run's write skips the query altogether. For the own file a recorded refusal counts even if
    // the query raises no objection now; for another file only the query decides.
    const bool refused =
        !runWrite && (hub->Query(this, key, request) == HUB_REFUSE || (ownKey && IsWriteRefused()));
    bool written = false;
    if (refused) {
        ReloadFromFile(file);
        PostUserMessage(
            CStr(FormatFromResource(kIdsCollectedNotWritten) % file->GetFileSpec().GetDisplayPath()));
    } else
        written = CCoordSubset::WriteSubset(file);
    // A key registered just for this write is given back on both paths, refused or written. The
    // own key stays, since the copy goes on using it.
    if (!ownKey)
        hub->Unregister(this, key);
    return written;
}

// The per-sample log: time-stamped entries kept as their own subset of a sample file, with the
// parts older files kept them in.

#include "sample/log/SampleLog.h"

#include "core/catalogue/BaseRequest.h"
#include "core/catalogue/Hub.h"
#include "core/data/ByteStream.h"
#include "core/storage/SubsetFile.h"
#include "reportsys/build/ColumnTableBuilder.h"
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/TableColumnInfo.h"
#include "sample/base/VersionedRead.h"
#include "sample/log/SampleLogEntryDlg.h"
#include "sample/log/SampleLogSubset.h"
#include "sample/measured/CollectedDataBase.h"
#include "sample/measured/MeasuredStrings.h"

#include <boost/format.hpp>

#include <algorithm>

namespace {

constexpr int kItemStampBytes = 18;
constexpr UINT kIdsOperatorNote = 2035;
// The three widths add up to 700, the difference between the 75 and 775 given to the table.
constexpr DWORD kDateWidth = 100;
constexpr DWORD kTimeWidth = 100;
constexpr DWORD kTextWidth = 500;

} // namespace

// Binding waits for this body, because virtual calls made from the base constructor would not
// reach this class's overrides, OnAfterBind among them.
CSampleLog::CSampleLog(CCoordSubset* sample) : CCoordSubset(sample) {
    Bind();
}

CSampleLog::CSampleLog(Hub* hub) : CCoordSubset(hub) {}

void CSampleLog::SetDefaults() {
    m_items.clear();
    m_logWord = 0;
    m_legacyPartCount = 0;
}

// The 7 fixed bytes are the version byte, the 16-bit log word and the 32-bit entry count; two
// entries of 30 bytes make 67.
std::size_t CSampleLog::GetSize() const {
    std::size_t size = 7;
    for (const CSampleLogItem& item : m_items)
        size += item.GetSize();
    return size;
}

WORD CSampleLog::Read(std::istream& is) {
    return NSamplePart::ReadVersioned(
        is, m_readVersion, GetVersion(), [this] { SetDefaults(); }, [this, &is] { return ReadBody(is); });
}

void CSampleLog::ReadItems(std::istream& is, std::uint64_t count) {
    for (std::uint64_t i = 0; i < count; ++i) {
        // A count larger than the bytes that follow is damage, not a reason to reserve memory.
        if (!NStream::CanRead(is, kItemStampBytes))
            break;
        CSampleLogItem item;
        if (item.Read(is) == 0)
            break;
        m_items.push_back(item);
    }
    // What was read stays; the damage ends the log there.
    is.clear();
}

// Version 3 has a 32-bit entry count, versions 0 and 1 a 16-bit one; version 2 holds no entries,
// only the number of separate parts. Damaged entries do not make this fail, a missing header field
// does.
WORD CSampleLog::ReadBody(std::istream& is) {
    m_items.clear();
    m_legacyPartCount = 0;
    if (!NStream::Read(is, m_logWord))
        return 0;
    // The entries are fetched later by ReadLegacyParts, which needs the file and not just this
    // stream.
    if (m_readVersion == 2)
        return NStream::Read(is, m_legacyPartCount) ? 1 : 0;
    std::uint64_t count = 0;
    if (m_readVersion == 3) {
        DWORD wide = 0;
        if (!NStream::Read(is, wide))
            return 0;
        count = wide;
    } else {
        WORD narrow = 0;
        if (!NStream::Read(is, narrow))
            return 0;
        count = narrow;
    }
    ReadItems(is, count);
    return 1;
}

// Writes the version 3 layout whatever was read; the legacy part count is left out because the
// entries from the parts are written here with the rest.
WORD CSampleLog::WriteBody(std::ostream& os) {
    NStream::Write(os, m_logWord);
    NStream::Write(os, static_cast<DWORD>(m_items.size()));
    for (CSampleLogItem& item : m_items) {
        if (item.Write(os) == 0)
            return 0;
    }
    return os ? 1 : 0;
}

bool CSampleLog::ReadSubset(CSubsetFile* file) {
    const bool read = CCoordSubset::ReadSubset(file);
    if (read)
        ReadLegacyParts(file);
    return read;
}

// If ReadSubset has already taken the parts, m_readVersion is 3 and the call does nothing.
bool CSampleLog::OnAfterBind() {
    ReadLegacyParts(GetSubsetFile());
    return CCoordSubset::OnAfterBind();
}

// Part i is stored as subset type 1100 + i, so a count of 3 reads 1100, 1101 and 1102. Without a
// file nothing changes and a later call can still read them.
void CSampleLog::ReadLegacyParts(CSubsetFile* file) {
    if (m_readVersion != 2 || file == nullptr)
        return;
    // Older files kept the entries in parts of their own, read in order until one fails.
    for (WORD i = 0; i < m_legacyPartCount; ++i) {
        CSampleLogSubset part(*this, i);
        if (file->ReadItem(part) == 0)
            break;
    }
    // Marks the parts as taken, also after a failed one; otherwise the next call would append
    // their entries a second time.
    m_readVersion = GetVersion();
}

// ---------------------------------------------------------------------------------------------
// Entries

void CSampleLog::AddEntry(const CDateTime& stamp, const CStr& text) {
    if (text.IsEmpty())
        return;
    m_items.emplace_back(stamp, text);
    if (m_view) {
        CDateTime shown = stamp;
        m_view->InsertLineAtTop(CStr(shown.FormatDateTime(), CStr(CStr(u"\t"), text)));
    }
    // An observer may remove itself while it is told.
    const std::vector<ISampleLogObserver*> observers = m_observers;
    for (ISampleLogObserver* observer : observers)
        observer->OnLogEntryAdded();
}

// A null or already listed observer is ignored, so nobody is told twice for one entry.
void CSampleLog::AddObserver(ISampleLogObserver* observer) {
    if (observer && std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void CSampleLog::RemoveObserver(ISampleLogObserver* observer) {
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

// ---------------------------------------------------------------------------------------------
// Two holders of one file

bool CSampleLog::IsOwnSubsetKey(const CHubKey& key) const {
    return !GetSubsetKey().IsEmpty() && key == GetSubsetKey();
}

// Answers another holder that asks in WriteSubset before it writes the same log. The base class's
// answer stands unless it has no objection; then the write is refused while this log's file status
// is one of the four below, and accepted otherwise.
int CSampleLog::OnQuery(const CHubKey& key, CBaseRequest& request) {
    const int answer = CCoordSubset::OnQuery(key, request);
    if (answer != HUB_NO_OBJECTION || request.GetKind() != kCollectedWriteAccess || !IsOwnSubsetKey(key))
        return answer;
    const int status = GetFileStatus();
    const bool holding = status == HUB_EXCLUSIVE || status == kRunWriteStatus || status == kFullWriteStatus ||
                         status == HUB_EDIT_WRITE;
    return holding ? HUB_REFUSE : HUB_ACCEPT;
}

// Follows the notice WriteSubset sends after a run write: a holder in exclusive or full write
// status replaces its entries with those in the file. A holder in run write status ignores it.
void CSampleLog::OnNotify(const CHubKey& key, CBaseRequest& event) {
    const int status = GetFileStatus();
    if (event.GetKind() != kCollectedWriteAccess || !IsOwnSubsetKey(key) ||
        (status != HUB_EXCLUSIVE && status != kFullWriteStatus))
        return;
    ReadSubset(GetSubsetFile());
}

// Asks the other holders of the target's log before writing. The key depends on the target path,
// so saving to another file gives a key other than this log's own, which is registered for the
// length of the call only.
bool CSampleLog::WriteSubset(CSubsetFile* file) {
    Hub* hub = GetHub();
    if (file == nullptr || hub == nullptr)
        return false;
    const CHubKey key = hub->Register(this, kSampleLogType, file->GetFileSpec().GetPath(), HUB_SUBSET);
    if (key.IsEmpty())
        return false;
    const bool ownKey = key == GetSubsetKey();
    // The log of a run is written whatever an editor holds; the editor reads it again when told.
    const bool runWrite = ownKey && GetFileStatus() == kRunWriteStatus;
    CBaseRequest request(kCollectedWriteAccess, static_cast<DWORD>(GetFileStatus()), 0);
    bool written = false;
    // A run write skips the question altogether. A refusal brings the file's entries into this
    // object and leaves written false.
    if (runWrite || hub->Query(this, key, request) != HUB_REFUSE)
        written = CCoordSubset::WriteSubset(file);
    else
        ReadSubset(file);
    // Sent only after a successful write, since the receivers read the file again when told.
    if (written && runWrite) {
        CBaseRequest notice(kCollectedWriteAccess, 0, 0);
        hub->Notify(this, key, notice);
    }
    if (!ownKey)
        hub->Unregister(this, key);
    return written;
}

// ---------------------------------------------------------------------------------------------
// Table

std::unique_ptr<CColumnTableBuilder>
CSampleLog::CreateLogTable(CReportTypeData* reportType, CReportModel* model, CReportDataItemBase* anchor) {
    auto table =
        std::make_unique<CColumnTableBuilder>(reportType, anchor, CStr(kIdsLogTitle), 3, 75, 775, model);
    const UINT heads[3] = {kIdsLogDateHead, kIdsLogTimeHead, kIdsLogTextHead};
    const DWORD widths[3] = {kDateWidth, kTimeWidth, kTextWidth};
    for (int c = 0; c < 3; ++c) {
        if (STableColumnInfo* info = table->AddCell(c, CStr(heads[c]))) {
            info->displayWidth = widths[c];
            if (c == 0)
                info->flags &= ~static_cast<DWORD>(TABLE_COLUMN_CENTRED | TABLE_COLUMN_RIGHT);
        }
    }
    FillTable(*table);
    return table;
}

// Clears first, so the same table can be filled again without doubling its rows. An empty log
// gives each column one empty text.
void CSampleLog::FillTable(CColumnTableBuilder& table) {
    table.ClearAllColumns();
    if (m_items.empty()) {
        for (int c = 0; c < 3; ++c)
            table.AddText(c, CStr());
        return;
    }
    // Of 2500 entries the first 500 are skipped; the comparison also keeps the unsigned
    // subtraction from wrapping for shorter logs.
    const std::size_t first = m_items.size() > kTableEntries ? m_items.size() - kTableEntries : 0;
    for (std::size_t i = first; i < m_items.size(); ++i) {
        CDateTime stamp = m_items[i].GetStamp();
        table.AddText(0, stamp.FormatDate());
        table.AddText(1, stamp.FormatTime());
        table.AddText(2, m_items[i].GetText());
    }
}

// Builds the table in a throwaway model and reads its columns back, so the text has the same rows
// and limit as the printed table. The model is declared before the table and so outlives it.
CStr CSampleLog::FormatTable() {
    CReportModel scratch;
    const std::unique_ptr<CColumnTableBuilder> table = CreateLogTable(nullptr, &scratch, nullptr);
    CStr text;
    const auto& dates = table->GetDataColumn(0)->GetStrings();
    const auto& times = table->GetDataColumn(1)->GetStrings();
    const auto& texts = table->GetDataColumn(2)->GetStrings();
    for (std::size_t row = 0; row < dates.size() && row < times.size() && row < texts.size(); ++row) {
        text += dates[row];
        text += u'\t';
        text += times[row];
        text += u'\t';
        text += texts[row];
        text += u'\n';
    }
    return text;
}

bool CSampleLog::AddUserEntry(CWnd* parent) {
    CSampleLogEntryDlg dialog(parent);
    if (dialog.DoModal() != IDOK)
        return false;
    CStr text = dialog.GetText();
    text.Trim();
    if (text.IsEmpty())
        return false;
    AddEntry(CDateTime(), CStr(FormatFromResource(kIdsOperatorNote) % dialog.GetText()));
    return true;
}

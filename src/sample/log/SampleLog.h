#pragma once
// A sample's log: the time-stamped texts the program appends when something happens to the sample,
// kept oldest first as one subset of the sample file and printed as a three-column table. It is
// protected against a second holder of the file overwriting it, and reads three generations of its
// stored form.
#include "core/storage/CoordSubset.h"
#include "sample/log/SampleLogItem.h"

#include <memory>
#include <vector>

class CColumnTableBuilder;
class CWnd;
class CReportDataItemBase;
class CReportModel;
class CReportTypeData;

inline constexpr WORD kSampleLogType = 705;
inline constexpr WORD kLegacyLogPartType = 1100;

// Told after every appended entry.
class ISampleLogObserver {
public:
    virtual ~ISampleLogObserver() = default;
    virtual void OnLogEntryAdded() = 0;
};

// A list that shows the entries as they come, newest on top.
class ISampleLogView {
public:
    virtual ~ISampleLogView() = default;
    virtual void InsertLineAtTop(const CStr& line) = 0;
};

class CSampleLog : public CCoordSubset {
public:
    // The table shows at most this many of the newest entries.
    static constexpr std::size_t kTableEntries = 2000;

    // The log of a sample; reads itself from the sample's file.
    explicit CSampleLog(CCoordSubset* sample);
    // Unbound, without a file.
    explicit CSampleLog(Hub* hub);

    WORD GetSubsetType() const override { return kSampleLogType; }
    void OnNotify(const CHubKey& key, CBaseRequest& event) override;
    int OnQuery(const CHubKey& key, CBaseRequest& request) override;
    // Also reads the parts an older file kept separately.
    bool ReadSubset(CSubsetFile* file) override;
    bool OnAfterBind() override;
    // False when another holder refused and the file's log was read back in place of this one.
    bool WriteSubset(CSubsetFile* file) override;

    void Clear() override { SetDefaults(); }
    void SetDefaults();
    std::size_t GetSize() const override;
    BYTE GetVersion() const override { return 3; }
    // Versions 0 to 3; a damaged entry ends the reading, the entries before it stay.
    WORD Read(std::istream& is) override;

    // An empty text is not logged.
    void AddEntry(const CDateTime& stamp, const CStr& text);
    // The operator's note typed in the log entry dialog, stamped now; false (nothing added) for a
    // cancelled dialog or an empty text.
    bool AddUserEntry(CWnd* parent);
    void AddObserver(ISampleLogObserver* observer);
    void RemoveObserver(ISampleLogObserver* observer);
    void AttachView(ISampleLogView* view) { m_view = view; }

    const std::vector<CSampleLogItem>& GetItems() const { return m_items; }
    WORD GetLogWord() const { return m_logWord; }
    WORD GetLegacyPartCount() const { return m_legacyPartCount; }
    // For the parts of an older file.
    void AppendItem(const CSampleLogItem& item) { m_items.push_back(item); }

    // The table's rows as text, a tab between cells and a line end after each row.
    CStr FormatTable();
    // The log table in the report type (a free table without one), placed below the anchor.
    std::unique_ptr<CColumnTableBuilder> CreateLogTable(CReportTypeData* reportType, CReportModel* model,
                                                        CReportDataItemBase* anchor);
    void FillTable(CColumnTableBuilder& table);

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;

private:
    bool IsOwnSubsetKey(const CHubKey& key) const;
    void ReadLegacyParts(CSubsetFile* file);
    // Entries until the count or the first damaged one.
    void ReadItems(std::istream& is, std::uint64_t count);

    std::vector<CSampleLogItem> m_items;
    WORD m_legacyPartCount = 0;
    WORD m_logWord = 0;
    BYTE m_readVersion = 0;
    std::vector<ISampleLogObserver*> m_observers;
    ISampleLogView* m_view = nullptr;
};

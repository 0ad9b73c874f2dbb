#pragma once
// The 13 calibration items of one unit, kept in the unit's calibration file "cal<serial>.dat" in
// the Hardware folder: a subset container file holding this one subset (type 1062).
//
// Body (after the version byte 1): 13 item records in item order (i32 count A, f64 value A,
// i32 count B, f64 value B), then 13 dates in item order (nine u16 fields of local time, all
// zero = not calibrated); 547 bytes with the version byte.
//
// Items: 0-3 low-pressure capacitance channels, 4 vacuum gauge, 5 low-pressure transducer, 6
// low-pressure servo, 7-8 high-pressure capacitance channels, 9-10 high-pressure transducer
// (low and high range), 11 an item without derived values, 12 the mercury thermometer (one
// point). Point index 0 is point A, 1 point B, 2 another name for point A.
#include "core/runtime/DateTime.h"
#include "core/storage/FileSpec.h"
#include "core/storage/SubsetFileLinks.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CInstConfigT410;
struct SSubsetFileIo;

class CCalDataNotify {
public:
    virtual ~CCalDataNotify() = default;
    virtual void OnCalDataChanged() = 0;
};

class CCalData : public CSubsetItem {
public:
    static constexpr WORD kSubsetType = 1062;
    static constexpr int kItemCount = 13;
    static constexpr int kThermometerItem = 12;
    static constexpr int kServoItem = 6;
    static constexpr std::size_t kBodySize = 547;
    static constexpr UINT kIdsReadFailed = 2275;
    static constexpr UINT kIdsItemNameBase = 30070;
    static constexpr UINT kIdsHighRangeName = 30080;
    static constexpr UINT kIdsLowRangeName = 30083;
    static constexpr UINT kIdsNoDate = 30362;
    static constexpr UINT kIdsDate = 30363;
    static constexpr UINT kIdsValueA = 30364;
    static constexpr UINT kIdsValueB = 30365;
    static constexpr UINT kIdsValue = 30366;
    static constexpr UINT kIdsOffset = 30367;
    static constexpr UINT kIdsGain = 30368;

    struct SItem {
        std::int32_t countA = 0;
        double valueA = 0.0;
        std::int32_t countB = 0;
        double valueB = 0.0;
    };

    // Sets the defaults and reads the unit's calibration file. A file that is there but cannot be
    // read leaves the defaults and shows message 2275, except on demonstration units.
    CCalData(std::shared_ptr<CInstConfigT410> config, CCalDataNotify* observer);
    ~CCalData() override;
    CCalData(const CCalData&) = delete;
    CCalData& operator=(const CCalData&) = delete;

    WORD GetSubsetType() const override { return kSubsetType; }
    std::size_t GetSize() const override { return kBodySize; }
    // The defaults, every date not set.
    void Clear() override;

    // The unit's own file.
    const CFileSpec& GetOwnFile() const { return m_ownFile; }
    // The own file (null spec) or another one; the observer hears of a read that succeeded. A
    // read that fails leaves the data as they were.
    bool ReadFromFile(const CFileSpec& spec = CFileSpec::NullSpec());
    // The own file (null spec) or another one, made when missing; committed before true.
    bool WriteToFile(const CFileSpec& spec = CFileSpec::NullSpec());

    // Tests: shown every write and sync of a save before it is taken; false fails that step.
    using TIoHook = std::function<bool(const SSubsetFileIo&)>;
    static void SetIoHookForTest(TIoHook hook);

    CDateTime GetDate(int item) const;
    bool HasDate(int item) const;
    // Seconds since 1970; 0 when not set.
    std::int64_t GetDateSeconds(int item) const;
    // 0 or below clears the date.
    void SetDate(int item, std::int64_t seconds);
    std::int32_t GetCounts(int item, int point) const;
    double GetValue(int item, int point) const;
    void SetPoint(int item, int point, std::int32_t counts, double value);
    const SItem& GetItem(int item) const;

    CStr GetItemName(int item) const;
    static bool IsTwoPointItem(int item) { return item != kThermometerItem; }
    // Offset and gain of an item as the report shows them; false where the item has none.
    bool GetOffset(int item, double& offset) const;
    bool GetGain(int item, double& gain) const;
    // The item's lines of the plain-text calibration report, lines ended by CR LF.
    void WriteItemReport(std::u16string& out, int item) const;

    void NotifyObserver();
    void SetObserver(CCalDataNotify* observer) { m_observer = observer; }

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;

private:
    static bool IsItem(int item) { return item >= 0 && item < kItemCount; }
    bool IsHighRange() const;
    CFileSpec Resolve(const CFileSpec& spec) const;

    std::array<SItem, kItemCount> m_items{};
    std::array<CDateTime, kItemCount> m_dates;
    std::shared_ptr<CInstConfigT410> m_config;
    CFileSpec m_ownFile;
    CCalDataNotify* m_observer = nullptr;
};

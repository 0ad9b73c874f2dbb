#pragma once
// The calibration system of one unit: it keeps the unit's calibration data file and the unit's
// own calibration consistent. It sends the whole block to the unit, takes what the unit reports
// back, merges the unit's block item by item (the newer date wins), checks the high-pressure
// calibration for plausibility, keeps the configuration's two calibration dates current,
// imports and exports calibration files and tells its observers about every change.
#include "core/text/Str.h"
#include "instrument/cal/CalData.h"
#include "instrument/cal/FullCal.h"
#include "link/CommManual.h"
#include "link/CommOperation.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CInstConfigT410;
class CInstrument;
class CCalSystem;
template <class T> class TFormatter;
namespace NInstLog {
class CInstLogBase;
}

class CCalSystemNotify {
public:
    // Joins the system's observer list (at its end).
    explicit CCalSystemNotify(CCalSystem* system);
    virtual ~CCalSystemNotify();
    CCalSystemNotify(const CCalSystemNotify&) = delete;
    CCalSystemNotify& operator=(const CCalSystemNotify&) = delete;

    virtual void OnCalibrationUpdated() = 0;
    CCalSystem* GetCalSystem() const { return m_system; }

private:
    friend class CCalSystem;
    CCalSystem* m_system;
};

class CCalSystem : public CCalDataNotify, public CCommOperationNotify, public CManualSnk {
public:
    static constexpr UINT kIdsImported = 30187;
    static constexpr UINT kIdsExported = 30188;
    static constexpr UINT kIdsImportFailed = 2275;
    static constexpr UINT kIdsExportFailed = 2276;
    static constexpr UINT kIdsSaved = 30191;
    static constexpr UINT kIdsNotAccepted = 30199;
    static constexpr UINT kIdsDownloadFailed = 30198;
    static constexpr int kItemCount = CCalData::kItemCount;
    // Readback acceptance flags: index k stands for this item.
    static constexpr std::array<int, 11> kAcceptedItems{0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 12};

    struct SCalPoint {
        std::int32_t index = 0;
        std::int32_t counts = 0;
        double value = 0.0;
    };
    struct SServoPoints {
        std::int32_t countsA = 0;
        std::int32_t countsB = 0;
        double valueA = 0.0;
        double valueB = 0.0;
    };

    explicit CCalSystem(std::shared_ptr<CInstConfigT410> config);
    ~CCalSystem() override;

    // Makes the calibration data (which reads the unit's file), tells everyone and writes the
    // data back to their file.
    void LoadCalibrationData();
    // The poller's manual and operation channels become the ones used; the log is the unit's.
    void ConnectToInstrument(CInstrument* poller, NInstLog::CInstLogBase* log);
    // How the unit is asked to report its block again (message 1 on the start-up's channel 1).
    void SetBlockRequester(std::function<void()> request) { m_requestBlock = std::move(request); }

    // The block from the data.
    SFullCal BuildBlock() const;
    // Sends the block as manual message 2; false (and message 30198 shown) when it could not be
    // queued.
    bool DownloadCalibration();
    // Newest date wins, item by item. blockChanged: the block now holds PC data and has to go
    // back to the unit; dataChanged: the PC data took items from the block.
    void MergeInstrumentCalibration(SFullCal& block, bool& blockChanged, bool& dataChanged, bool force);
    // True when items 10 and 9 were both plausible; an implausible one is reset without date.
    bool CheckHighPressureCalibration();
    bool IsCalibrationComplete() const;
    bool ImportCalibrationFile(const CFileSpec& file);
    bool ExportCalibrationFile(const CFileSpec& file);
    bool SaveCalibration();
    void ResetToDefaults();
    // Types 0, 1, 2 send manual messages 3, 4, 5; false for other types or a refused send.
    bool SendCalibrationPoint(int type, const SCalPoint& point);
    // Only item 6: sent as manual message 6, stored with today's date and written to the unit's
    // calibration file at once (the accepted result must survive a restart); false when the
    // message was refused or the file could not be written (which is reported with its reason).
    bool SetServoCalibration(int item, const SServoPoints& points);
    void SetUndoPoint();
    void RestoreUndoPoint();
    void DiscardUndoPoint();
    // Puts back the undo point in memory, in the calibration file and in the unit, so that what
    // was undone does not return at the next start; false when the file could not be written
    // (reported with its reason).
    bool RevertToUndoPoint();

    CDateTime GetItemDate(int item) const;
    std::int32_t GetCounts(int item, int point) const;
    double GetValue(int item, int point) const;
    static bool IsTwoPointItem(int item) { return item >= 0 && item <= 11; }
    const TFormatter<double>& GetFormatter(int item, int point) const;
    double GetLiveValue() const { return -1.0; }
    // The calibration report: items 0 to 10 and 12.
    void WriteCalibrationReport(std::u16string& out) const;

    CCalData* GetData() const { return m_data.get(); }
    const std::shared_ptr<CInstConfigT410>& GetConfig() const { return m_config; }
    std::size_t GetObserverCount() const { return m_observers.size(); }

    void OnCalDataChanged() override;
    void OnCalibrationChanged() override;
    void OnCalibrationAccepted(const BYTE* accepted) override;
    void OnCalibrationReadback(const BYTE* readback) override;

private:
    friend class CCalSystemNotify;

    CCommManual* GetManualChannel() const;
    CStr GetUnitName() const;
    bool IsFourPort() const;
    bool IsHighRange() const;
    // Writes the unit's calibration file; a failure is reported with its reason.
    bool WriteOwnFile();

    std::unique_ptr<CCalData> m_data;
    CInstrument* m_poller = nullptr;
    NInstLog::CInstLogBase* m_log = nullptr;
    std::shared_ptr<CInstConfigT410> m_config;
    std::vector<CCalSystemNotify*> m_observers;
    std::function<void()> m_requestBlock;
};

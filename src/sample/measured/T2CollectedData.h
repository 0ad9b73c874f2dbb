#pragma once
// What the instrument measured for one porosimetry sample: the point table, which units and ports
// ran the low- and high-pressure parts and when, the penetrometer that held the sample, and the
// mercury temperature of the run. The run writes into it after every batch and saves the sample at
// once; the reduction and the reports read it.
#include "core/runtime/DateTime.h"
#include "sample/conditions/SampleDescriptors.h"
#include "sample/measured/CollectedDataBase.h"
#include "sample/measured/IntrusionData.h"

#include <memory>

class CCollDataView;
class CReportModel;
class CReportTypeData;
class CT2PenetrometerProp;

inline constexpr WORD kCollectedDataType = 630;
inline constexpr WORD kSampleDocumentType = 625;
// The family option under which a file keeps the mercury temperature of its run.
inline constexpr int kTemperatureOption = 5120;

// What the collected-data report needs of the sample that holds the data; the sample document
// answers it.
class ISampleRunFacts {
public:
    virtual ~ISampleRunFacts() = default;
    virtual WORD GetSampleStatus() const = 0;
    // The sample information's data-entry choice: 0 measured by a run.
    virtual WORD GetDataEntryChoice() const = 0;
};

struct SCollectedTextOptions {
    BYTE style = 0;
    bool pointTable = true;
    bool rawTable = false;
};

// The sample statuses the report looks at.
inline constexpr WORD kStatusNoData = 8;
inline constexpr WORD kStatusHighPressureData = 32;

class CT2CollectedData : public CollectedDataBase {
public:
    explicit CT2CollectedData(CCoordSubset* parent);
    ~CT2CollectedData() override;

    WORD GetSubsetType() const override { return kCollectedDataType; }
    void OnNotify(const CHubKey& key, CBaseRequest& event) override;
    bool ReadSubset(CSubsetFile* file) override;
    // The penetrometer first, then the points; false unless both were written.
    bool WriteSubset(CSubsetFile* file) override;
    bool ReloadFromFile(CSubsetFile* file) override;
    // The penetrometer properties follow first.
    void FollowLetGo(CSubsetFile* file) override;

    void Clear() override { SetDefaults(); }
    // The penetrometer's defaults and no measurement.
    void SetDefaults();
    // What runs or an import put here: the points, the units, ports and times of the runs. The
    // penetrometer the sample is analysed in and the recorded temperature stay.
    void ClearMeasurements();
    std::size_t GetSize() const override;
    BYTE GetVersion() const override { return 4; }

    // How the sample's save reaches these data, by the file's status: a run's copy writes and tells
    // the others, an editor's copy reads what the run wrote and keeps it.
    bool SaveToFile();
    // After a run's copy was written into the file: every other holder's copy reads the file
    // again, as it no longer holds what the file does (an editor's copy also answers the readers
    // of the file).
    void TellOthersWritten();

    const CIntrusionData& GetIntrusionData() const { return m_points; }
    CIntrusionData& GetIntrusionData() { return m_points; }
    std::shared_ptr<CT2PenetrometerProp> GetPenetrometerProp() const { return m_penetrometer; }

    const CStr& GetLowPressureSerial() const { return m_lpSerial; }
    const CStr& GetHighPressureSerial() const { return m_hpSerial; }
    void SetLowPressureSerial(const CStr& serial) { m_lpSerial = serial; }
    void SetHighPressureSerial(const CStr& serial) { m_hpSerial = serial; }
    WORD GetLowPressurePort() const { return m_lpPort; }
    WORD GetHighPressurePort() const { return m_hpPort; }
    void SetLowPressurePort(WORD port) { m_lpPort = port; }
    void SetHighPressurePort(WORD port) { m_hpPort = port; }
    const CDateTime& GetLowPressureStart() const { return m_lpStart; }
    const CDateTime& GetLowPressureEnd() const { return m_lpEnd; }
    const CDateTime& GetHighPressureStart() const { return m_hpStart; }
    const CDateTime& GetHighPressureEnd() const { return m_hpEnd; }
    void SetLowPressureStart(const CDateTime& when) { m_lpStart = when; }
    void SetLowPressureEnd(const CDateTime& when) { m_lpEnd = when; }
    void SetHighPressureStart(const CDateTime& when) { m_hpStart = when; }
    void SetHighPressureEnd(const CDateTime& when) { m_hpEnd = when; }
    WORD GetLowPressurePointCount() const { return m_lpPointCount; }
    void UpdateLowPressurePointCount() { m_lpPointCount = m_points.GetPointCount(); }

    const DHGTemperature& GetMercuryTemperature() const { return m_temperature; }
    bool IsTemperatureRecorded() const { return m_temperatureRecorded != 0; }
    // Only files whose family keeps the temperature take it.
    void SetMercuryTemperature(const DHGTemperature& temperature);

    // One point of a run's batch: a negative pressure is an excluded point at the opposite pressure.
    // False once the table is full: nothing is added, the operator is told once, and the caller
    // stops the run; the points saved before stay whole.
    bool AddRunPoint(double pressure, double reading, std::uint32_t elapsedMs, bool headCorrected);
    bool IsPointLimitReported() const { return m_limitReported; }

    void SetObserver(CCollDataView* view) { m_observer = view; }
    void ClearObserver() { m_observer = nullptr; }
    void NotifyObserver();

    // One intrusion point of 0.1 psia, nothing else.
    void ResetToSinglePoint();
    // From a text file (a file selector) or the clipboard; false when the table holds no point
    // afterwards or the operator cancelled the file selector (nothing was read).
    bool ImportPoints(bool fromClipboard);

    // The run summary and the point tables of the sample's report; the report type to go on with.
    CReportTypeData* WriteTabularText(CReportTypeData* reportType, CReportModel* model,
                                      const SCollectedTextOptions& options);

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;

private:
    bool IsOfFamilyWithoutTemperature() const;

    CStr m_lpSerial;
    CStr m_hpSerial;
    WORD m_lpPort = 0;
    CDateTime m_lpStart;
    CDateTime m_lpEnd;
    WORD m_hpPort = 0;
    CDateTime m_hpStart;
    CDateTime m_hpEnd;
    WORD m_lpPointCount = 0;
    CIntrusionData m_points;
    std::shared_ptr<CT2PenetrometerProp> m_penetrometer;
    DWORD m_temperatureRecorded = 0;
    DHGTemperature m_temperature;
    CCollDataView* m_observer = nullptr;
    bool m_limitReported = false;
};

#pragma once
// The SPC values of one sample, stored in the sample file beside its data: the time of the
// analysis, the variables that got a value and their values. Attribute 7 of the file says whether
// they are current: the sample writes "Dirty" at every save, an update that stored its values
// writes "Clean".
#include "core/data/DynamicTable.h"
#include "core/runtime/DateTime.h"
#include "core/storage/CoordSubset.h"
#include "spc/variables/SPCVarTable.h"

#include <ctime>
#include <memory>
#include <string>

class CBaseSPCVarList;

inline constexpr WORD kSPCDataSubsetType = 578;

class CBaseSPCData : public CCoordSubset {
public:
    // Opened on the sample file (mode 7, flag 1) and bound, which reads the stored values; a
    // missing or unreadable record leaves it cleared. Takes the table over.
    CBaseSPCData(Hub* hub, const CFileSpec& sampleFile, std::unique_ptr<CSPCVarTable> table);
    // Held in the mode given: HUB_READ keeps the values from being written.
    CBaseSPCData(Hub* hub, const CFileSpec& sampleFile, std::unique_ptr<CSPCVarTable> table, int mode);
    ~CBaseSPCData() override = default;

    // Another keeper of the same file's values is refused.
    int OnQuery(const CHubKey& key, CBaseRequest& request) override;
    WORD GetSubsetType() const override { return kSPCDataSubsetType; }
    // The own file in the SPC hold: only this record is written.
    bool WriteToFile(const CFileSpec& spec) override;
    virtual void UpdateValues(const CBaseSPCVarList& /*list*/, bool /*force*/, bool /*save*/) {}

    void Clear() override;
    std::size_t GetSize() const override;

    void AddValue(const CBaseSPCVariable& variable, double value);
    void ClearValues();
    void SetAnalysisTime(std::time_t time);
    // 0 when no time is set.
    std::time_t GetAnalysisTime() const;
    // The first stored variable that is the same variable gives its value; out stays otherwise.
    bool FindValue(const CBaseSPCVariable& variable, double& out) const;
    bool NeedsUpdate(bool force) const;
    // Attribute 7 of the file says the stored values are current.
    bool IsMarkedClean() const;
    // The record as it is written into the file: two records that write the same bytes hold the
    // same time, variables and values.
    std::string RecordBytes();
    // Writes the record and then marks the values current; false, with the values left "Dirty",
    // when the record could not be written.
    bool MarkClean();

    WORD GetValueCount() const { return m_variables->GetCount(); }
    const CBaseSPCVariable* GetStoredVariable(WORD i) const { return (*m_variables)[i]; }
    double GetStoredValue(WORD i) const { return m_values[i]; }

    static const WCHAR* CleanTag();

    // Why the last update asked to save could not write its values back; empty when it wrote them
    // or had nothing to write.
    const CStr& GetNotWrittenReason() const { return m_notWritten; }

protected:
    void SetNotWrittenReason(const CStr& reason) { m_notWritten = reason; }

    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;

private:
    CDateTime m_analysisTime{std::time_t{0}};
    std::unique_ptr<CSPCVarTable> m_variables;
    TDynamicTable<double> m_values;
    CStr m_notWritten;
};

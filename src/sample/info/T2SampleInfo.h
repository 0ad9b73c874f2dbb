#pragma once
// The sample information of a porosimetry sample: the common information, the assembly mass, three
// user parameters for report headers and the sample's material properties, which old files kept
// inside this record.
#include "core/data/DynamicTable.h"
#include "reportsys/params/UserParameter.h"
#include "sample/base/SampleReportRecord.h"
#include "sample/info/SampleInformationBase.h"
#include "sample/material/T2MaterialProp.h"

#include <memory>

class CSampleLog;
class CT2PenetrometerProp;

inline constexpr WORD kT2SampleInfoType = 626;

// Always exactly three user parameters.
class CT2UserParameterList : public TDynamicTableDC<CUserParameter, 3, 0> {
public:
    static constexpr WORD kCount = 3;
    CT2UserParameterList() { SetSize(kCount); }
    // The entry, or the default element past the end.
    CUserParameter& Entry(WORD index) { return index < GetCount() ? (*this)[index] : m_default; }
};

// The older material description inside old sample information records.
class CMaterialParameters : public CDataContainer {
public:
    void Clear() override { desc.SetDefaults(); }
    std::size_t GetSize() const override { return desc.GetSize() + 1; }

    CMaterialDesc desc;

protected:
    WORD ReadBody(std::istream& is) override { return desc.Read(is); }
    WORD WriteBody(std::ostream& os) override { return desc.Write(os); }
};

class CT2SampleInfo : public CSampleInformationBase {
public:
    explicit CT2SampleInfo(CCoordSubset* sample);
    ~CT2SampleInfo() override;

    WORD GetSubsetType() const override { return kT2SampleInfoType; }
    // The information, then the material properties; true only when both succeed. Material values
    // taken from an old record are kept when the file has no material subset of its own.
    bool ReadSubset(CSubsetFile* file) override;
    bool WriteSubset(CSubsetFile* file) override;

    void SetDefaults() override;
    void Clear() override { SetDefaults(); }
    std::size_t GetSize() const override;
    WORD Read(std::istream& is) override;

    DAssemblyMass& GetAssemblyMass() { return m_assemblyMass; }
    const DAssemblyMass& GetAssemblyMass() const { return m_assemblyMass; }
    CT2UserParameterList& GetUserParameters() { return m_userParameters; }
    const CT2UserParameterList& GetUserParameters() const { return m_userParameters; }
    std::shared_ptr<CT2MaterialProp> GetMaterialProp() const { return m_materialProp; }
    void SetPenetrometerProp(std::shared_ptr<CT2PenetrometerProp> prop) {
        m_penetrometerProp = std::move(prop);
    }
    std::shared_ptr<CT2PenetrometerProp> GetPenetrometerProp() const { return m_penetrometerProp; }
    void SetSampleLog(std::shared_ptr<CSampleLog> log) { m_log = std::move(log); }
    std::shared_ptr<CSampleLog> GetSampleLog() const { return m_log; }

    // A titled table of the information with the penetrometer and assembly masses, followed by the
    // report texts of the material and the penetrometer properties. Answers the last item added.
    HG_SAMPLE_REPORT_RECORD_HOOKS;

private:
    CT2UserParameterList m_userParameters;
    DAssemblyMass m_assemblyMass;
    std::shared_ptr<CT2MaterialProp> m_materialProp;
    std::shared_ptr<CT2PenetrometerProp> m_penetrometerProp;
    std::shared_ptr<CSampleLog> m_log;
    bool m_materialFromRecord = false;
};

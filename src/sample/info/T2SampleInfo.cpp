/*
 * Stores, restores and reports the information of a porosimetry sample on top of the common
 * record. Material properties have a subset of their own, but older records carry them inside the
 * body. ReadBody therefore notes in m_materialFromRecord whether it took them from there, and
 * ReadSubset uses that note afterwards to decide whether a material subset must still be read.
 * Writing always produces the newer layout.
 */
#include "sample/info/T2SampleInfo.h"

#include "core/data/ByteStream.h"
#include "core/storage/SubsetFile.h"
#include "reportsys/build/SummaryTableBuilder.h"
#include "reportsys/model/ReportTableData.h"
#include "sample/conditions/ReportValueLine.h"
#include "sample/info/SampleInfoStrings.h"
#include "sample/log/SampleLog.h"
#include "sample/measured/MeasuredStrings.h"
#include "sample/measured/T2PenetrometerProp.h"

namespace {

constexpr BYTE kMaterialFormat = 2;
constexpr BYTE kFirstWithParameters = 7;

} // namespace

CT2SampleInfo::CT2SampleInfo(CCoordSubset* sample) : CSampleInformationBase(sample) {
    m_assemblyMass.SetValue(m_assemblyMass.GetFormatter().GetDefault());
    m_materialProp = std::make_shared<CT2MaterialProp>(this);
    Bind();
}

CT2SampleInfo::~CT2SampleInfo() = default;

void CT2SampleInfo::SetDefaults() {
    CSampleInformationBase::SetDefaults();
    m_assemblyMass.SetValue(m_assemblyMass.GetFormatter().GetDefault());
    for (WORD i = 0; i < m_userParameters.GetCount(); ++i)
        m_userParameters[i].Reset();
    m_materialFromRecord = false;
}

std::size_t CT2SampleInfo::GetSize() const {
    // The 9 is the assembly mass, a double of 8 bytes, and the format byte. Material properties
    // are not counted, as they are written to their own subset.
    return CSampleInformationBase::GetSize() + m_userParameters.GetSize() + 9;
}

WORD CT2SampleInfo::Read(std::istream& is) {
    // The common part reads its own version byte and calls ReadBody for the rest.
    return CSampleInformationBase::Read(is);
}

WORD CT2SampleInfo::ReadBody(std::istream& is) {
    // Cleared before anything can fail, so the flag never speaks for an earlier record.
    m_materialFromRecord = false;
    if (CSampleInformationBase::ReadBody(is) == 0)
        return 0;
    double assembly = 0;
    if (!NStream::Read(is, assembly))
        return 0;
    m_assemblyMass.SetValue(assembly);
    // Records before version 7 end with the assembly mass; reading on would run into whatever
    // follows them.
    if (GetReadVersion() < kFirstWithParameters)
        return 1;
    BYTE format = 0;
    if (!NStream::Read(is, format) || m_userParameters.Read(is) == 0)
        return 0;
    // The stored list brings its own count; a list of 2 or 5 entries is brought back to the three
    // that the rest of the program relies on.
    if (m_userParameters.GetCount() != CT2UserParameterList::kCount)
        m_userParameters.SetSize(CT2UserParameterList::kCount);
    // Format 2 ends here. With format 1 an older material description follows and has to be read
    // from the stream.
    if (format >= kMaterialFormat)
        return 1;
    CMaterialParameters legacy;
    if (legacy.Read(is) == 0)
        return 0;
    if (m_materialProp)
        m_materialProp->SetFromDesc(legacy.desc);
    m_materialFromRecord = true;
    return 1;
}

WORD CT2SampleInfo::WriteBody(std::ostream& os) {
    if (CSampleInformationBase::WriteBody(os) == 0)
        return 0;
    NStream::Write(os, m_assemblyMass.GetValue());
    NStream::Write(os, kMaterialFormat);
    // A stream failure persists, so testing it here also covers the two writes above.
    return m_userParameters.Write(os) != 0 && os ? 1 : 0;
}

bool CT2SampleInfo::ReadSubset(CSubsetFile* file) {
    const bool info = CSampleInformationBase::ReadSubset(file);
    if (!m_materialProp || !file)
        return info;
    // A material subset in the file wins over values from the record. Only when there is none are
    // the record's values kept and the subset read skipped.
    if (m_materialFromRecord && file->GetSubsetTypes().count(kMaterialPropType) == 0)
        return info;
    return m_materialProp->ReadSubset(file) && info;
}

bool CT2SampleInfo::WriteSubset(CSubsetFile* file) {
    const bool info = CSampleInformationBase::WriteSubset(file);
    // Both parts are written before the results are combined, so a failure in the first does not
    // suppress the second.
    const bool material = !m_materialProp || m_materialProp->WriteSubset(file);
    return info && material;
}

CReportDataItemBase* CT2SampleInfo::AppendReportText(CReportTypeData* reportType, CReportModel* model,
                                                     CReportDataItemBase* previous) const {
    CSummaryTableBuilder table(reportType, previous, CStr(kIdsInfoTitle), 75, 775, model);
    AddMethodAndTextRows(table);
    AddDataTypeRow(table);
    AddFileRows(table);
    table.AddRowId(kIdsNotesLabel, GetNotes());
    if (m_penetrometerProp != nullptr)
        AddReportValueLine(table, CStr(kIdsPenAssemblyMass), m_penetrometerProp->m_assemblyMass);
    AddReportValueLine(table, CStr(kIdsSampleMassLabel), GetSampleMassValue());
    AddReportValueLine(table, CStr(kIdsInfoAssemblyMass), m_assemblyMass);
    // Each block is appended after the last item of the one before; an absent property simply
    // leaves the chain where it was.
    CReportDataItemBase* last = table.GetTable();
    if (m_materialProp != nullptr)
        last = m_materialProp->AppendReportText(reportType, model, last);
    if (m_penetrometerProp != nullptr)
        last = m_penetrometerProp->AppendReportText(reportType, model, last);
    return last;
}

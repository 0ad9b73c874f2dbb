#include "spc/values/SPCData.h"

#include "core/catalogue/BaseRequest.h"
#include "core/catalogue/Hub.h"
#include "core/storage/FAttrGroup.h"
#include "core/storage/SubsetFile.h"

#include <cmath>
#include <sstream>

namespace {

constexpr std::size_t kTimeBytes = 18;

// A sample file this user may not write still gives its stored values (and is recomputed in memory
// when they are not current): it is held for reading, which the catalogue opens read-only.
int OpenMode(const CFileSpec& sampleFile) {
    return sampleFile.FileExists() && !sampleFile.IsWritable(false) ? HUB_READ : HUB_SPC_DATA;
}

} // namespace

CBaseSPCData::CBaseSPCData(Hub* hub, const CFileSpec& sampleFile, std::unique_ptr<CSPCVarTable> table)
    : CBaseSPCData(hub, sampleFile, std::move(table), OpenMode(sampleFile)) {}

CBaseSPCData::CBaseSPCData(Hub* hub, const CFileSpec& sampleFile, std::unique_ptr<CSPCVarTable> table,
                           int mode)
    : CCoordSubset(hub, sampleFile, mode, 1), m_variables(std::move(table)) {
    Clear();
    Bind();
}

const WCHAR* CBaseSPCData::CleanTag() {
    return u"Clean";
}

int CBaseSPCData::OnQuery(const CHubKey& key, CBaseRequest& request) {
    if (key == GetFileKey() && request.GetKind() == REQUEST_ACCESS &&
        request.GetMode() == static_cast<DWORD>(HUB_SPC_DATA))
        return HUB_REFUSE;
    return CCoordSubset::OnQuery(key, request);
}

bool CBaseSPCData::WriteToFile(const CFileSpec& spec) {
    if (spec.IsNull() && IsBound() && GetFileStatus() == HUB_SPC_DATA)
        return CCoordSubset::WriteSubset(GetSubsetFile());
    return CCoordSubset::WriteToFile(spec);
}

void CBaseSPCData::Clear() {
    m_analysisTime.SetTime64(0);
    ClearValues();
}

std::size_t CBaseSPCData::GetSize() const {
    return 1 + kTimeBytes + m_variables->GetSize() + m_values.GetSize();
}

void CBaseSPCData::AddValue(const CBaseSPCVariable& variable, double value) {
    m_variables->AddCopy(variable);
    m_values.Add(value);
}

void CBaseSPCData::ClearValues() {
    m_variables->RemoveAll();
    m_values.RemoveAll();
}

void CBaseSPCData::SetAnalysisTime(std::time_t time) {
    m_analysisTime.SetTime64(time);
}

std::time_t CBaseSPCData::GetAnalysisTime() const {
    if (m_analysisTime.IsNull())
        return 0;
    return m_analysisTime.GetTime64();
}

bool CBaseSPCData::FindValue(const CBaseSPCVariable& variable, double& out) const {
    for (WORD i = 0; i < m_variables->GetCount() && i < m_values.GetCount(); ++i) {
        const CBaseSPCVariable* stored = (*m_variables)[i];
        if (stored && stored->IsSameVariable(variable)) {
            out = m_values[i];
            return true;
        }
    }
    return false;
}

bool CBaseSPCData::IsMarkedClean() const {
    const CSubsetFile* file = GetSubsetFile();
    return file && file->GetAttribute(FATTR_CLEANLINESS) == CStr(CleanTag());
}

bool CBaseSPCData::NeedsUpdate(bool force) const {
    if (force || !IsMarkedClean())
        return true;
    return m_variables->GetCount() == 0;
}

std::string CBaseSPCData::RecordBytes() {
    std::ostringstream os(std::ios::binary);
    WriteBody(os);
    return os.str();
}

// The record goes first: "Clean" on values that never reached the file would keep every later
// report from recomputing them.
bool CBaseSPCData::MarkClean() {
    CSubsetFile* file = GetSubsetFile();
    if (!file)
        return false;
    if (!WriteToFile(CFileSpec::NullSpec())) {
        // The sample's file keeps the values it had; its other holders' saves go on without them.
        file->SaveWithoutFailedWrite(GetSubsetType());
        return false;
    }
    file->SetAttribute(FATTR_CLEANLINESS, CleanTag());
    return file->Commit();
}

WORD CBaseSPCData::ReadBody(std::istream& is) {
    if (!m_analysisTime.Read(is))
        return 0;
    if (m_variables->Read(is) == 0 || m_values.Read(is) == 0)
        return 0;
    // Values without their variables (or the reverse) cannot be told apart: the record is useless.
    if (m_variables->GetCount() != m_values.GetCount())
        return 0;
    return is ? 1 : 0;
}

WORD CBaseSPCData::WriteBody(std::ostream& os) {
    if (!m_analysisTime.Write(os))
        return 0;
    if (m_variables->Write(os) == 0 || m_values.Write(os) == 0)
        return 0;
    return os ? 1 : 0;
}

#include "core/units/UnitsType.h"

#include <memory>

namespace {

// The invalid family's records, the control table's default for every unknown index.
constexpr UnitTableRecord kInvalidRecords[] = {
    {UNIT_CODE_UNKNOWN, kNoUnitLabelId, kNoUnitLabelId, 0, 1.0, 0.0},
    {UNIT_CODE_END, kNoUnitLabelId, kNoUnitLabelId, 0, 1.0, 0.0},
};

// The registry of families. It lives from the first registration to the death of the last family
// object. The count is wider than the program ever needs so that it cannot wrap and drop the
// table while families still point into it.
std::unique_ptr<CUnitsControlTable> g_controlTable;
std::uint32_t g_liveCount = 0;

void AddLiveObject() {
    if (!g_controlTable)
        g_controlTable = std::make_unique<CUnitsControlTable>();
    ++g_liveCount;
}

void RemoveLiveObject() {
    if (g_liveCount > 0 && --g_liveCount == 0)
        g_controlTable.reset();
}

const SUnitsControlEntry& EntryAt(WORD index) {
    static const SUnitsControlEntry kNoTable{100, CStr(), 1, 0, kInvalidRecords};
    return g_controlTable ? g_controlTable->GetEntry(index) : kNoTable;
}

} // namespace

CUnitsControlTable::CUnitsControlTable() {
    SetDefault(SUnitsControlEntry{100, CStr(), 1, 0, kInvalidRecords});
}

const SUnitsControlEntry& CUnitsControlTable::GetEntry(WORD index) const {
    return index < GetCount() ? (*this)[index] : GetDefault();
}

WORD CUnitsControlTable::FindTypeId(WORD typeId) const {
    for (WORD i = 0; i < GetCount(); ++i) {
        if ((*this)[i].typeId == typeId)
            return i;
    }
    return GetCount();
}

CUnitsType::CUnitsType(WORD typeId, const UnitTableRecord* records, const WCHAR* iniKey, WORD labelShown,
                       WORD singleUnit) {
    AddLiveObject();
    m_index = g_controlTable->FindTypeId(typeId);
    if (m_index < g_controlTable->GetCount())
        return;
    const int added = g_controlTable->Add(SUnitsControlEntry{typeId, CStr(iniKey), labelShown, singleUnit,
                                                             records ? records : kInvalidRecords});
    // A full table leaves the family on the default element: it then converts nothing.
    m_index = added < 0 ? g_controlTable->GetCount() : static_cast<WORD>(added);
}

CUnitsType::CUnitsType(const CUnitsType& other) : m_index(other.m_index) {
    AddLiveObject();
}

CUnitsType& CUnitsType::operator=(const CUnitsType& other) {
    m_index = other.m_index;
    return *this;
}

CUnitsType::~CUnitsType() {
    RemoveLiveObject();
}

WORD CUnitsType::GetTypeId() const {
    return EntryAt(m_index).typeId;
}

CStr CUnitsType::GetIniKey() const {
    return EntryAt(m_index).iniKey;
}

bool CUnitsType::IsLabelShown() const {
    return EntryAt(m_index).labelShown != 0;
}

bool CUnitsType::IsSingleUnit() const {
    return EntryAt(m_index).singleUnit != 0;
}

const UnitTableRecord* CUnitsType::GetRecords() const {
    return EntryAt(m_index).records;
}

// A record whose scale is still 0 belongs to a derived table that has not been completed yet; it
// counts as missing rather than be divided by.
const UnitTableRecord* CUnitsType::FindRecord(short code) const {
    const SUnitsControlEntry& entry = EntryAt(m_index);
    const UnitTableRecord* record = entry.records;
    if (entry.singleUnit == 0) {
        while (record->code != UNIT_CODE_END && record->code != code)
            ++record;
        if (record->code == UNIT_CODE_END)
            return nullptr;
    }
    return record->scale == 0.0 ? nullptr : record;
}

double CUnitsType::GetScale(short code) const {
    const UnitTableRecord* record = FindRecord(code);
    return record ? record->scale : 1.0;
}

double CUnitsType::ToDisplay(double base, short code) const {
    const UnitTableRecord* record = FindRecord(code);
    return record ? base * record->scale + record->offset : base;
}

double CUnitsType::ToBase(double display, short code) const {
    const UnitTableRecord* record = FindRecord(code);
    return record ? (display - record->offset) / record->scale : display;
}

CStr& CUnitsType::GetUnitLabel(CStr& out, short code, int style) const {
    const UnitTableRecord* record = FindRecord(code);
    if (record)
        out = CStr(static_cast<UINT>(style == 0 ? record->labelId0 : record->labelId1));
    return out;
}

const CUnitsControlTable* CUnitsType::GetControlTable() {
    return g_controlTable.get();
}

std::uint32_t CUnitsType::GetLiveCount() {
    return g_liveCount;
}

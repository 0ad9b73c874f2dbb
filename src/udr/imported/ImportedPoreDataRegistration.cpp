/*
 * Lets code that knows only CDataContainer work with imported sets. Each access method casts the
 * container to the imported list, then forwards the call to the list or to one set in it. A
 * container of another type, or an index out of range, gives an empty answer: zero, false or an
 * empty name. InstallImportedPoreData registers the list factory and the access object.
 */
#include "udr/imported/ImportedPoreDataRegistration.h"

#include "core/units/UnitFamilies.h"
#include "sample/report/T2ReportOptions.h"
#include "udr/imported/ImportedPoreDataPaste.h"
#include "udr/imported/ImportedPoreDataSetList.h"

#include <memory>

namespace {

const CImportedPoreDataSetList* ListOf(const CDataContainer& sets) {
    return dynamic_cast<const CImportedPoreDataSetList*>(&sets);
}

CImportedPoreDataSetList* ListOf(CDataContainer& sets) {
    return dynamic_cast<CImportedPoreDataSetList*>(&sets);
}

// The sign is tested before the cast to size_t, which would turn -1 into a huge index. The pointer
// refers to an element of the list, so it does not outlive a change to that list.
const CImportedPoreDataSet* SetOf(const CDataContainer& sets, int index) {
    const CImportedPoreDataSetList* list = ListOf(sets);
    if (!list || index < 0 || static_cast<std::size_t>(index) >= list->GetCount())
        return nullptr;
    return &list->At(static_cast<std::size_t>(index));
}

std::unique_ptr<CDataContainer> MakeImportedSets() {
    return std::make_unique<CImportedPoreDataSetList>();
}

} // namespace

int CImportedPoreDataAccess::GetDataSetCount(const CDataContainer& sets) const {
    const CImportedPoreDataSetList* list = ListOf(sets);
    return list ? static_cast<int>(list->GetCount()) : 0;
}

bool CImportedPoreDataAccess::PasteImportedPoreData(CDataContainer& sets, CWnd* parent) {
    CImportedPoreDataSetList* list = ListOf(sets);
    // The "::" is needed: without it the name would find this member and not the free function.
    return list && ::PasteImportedPoreData(*list, parent);
}

bool CImportedPoreDataAccess::EditWithDialog(CDataContainer& sets, CWnd* parent) {
    CImportedPoreDataSetList* list = ListOf(sets);
    return list && list->EditWithDialog(parent);
}

CStr CImportedPoreDataAccess::GetDataSetName(const CDataContainer& sets, int index) const {
    const CImportedPoreDataSet* set = SetOf(sets, index);
    return set ? set->GetName() : CStr();
}

bool CImportedPoreDataAccess::AddToGraphColumns(const CDataContainer& sets, int index,
                                                CRSGraphCurveData& curve, int plotKind,
                                                bool derivative) const {
    const CImportedPoreDataSet* set = SetOf(sets, index);
    return set && set->AddToGraphColumns(curve, plotKind, SmallLength_T::Instance(), true, derivative);
}

void InstallImportedPoreData() {
    // Static because its address is handed over and must stay valid after this function returns.
    static CImportedPoreDataAccess access;
    CT2ReportOptions::SetImportedSetsFactory(MakeImportedSets);
    SetImportedPoreDataAccess(&access);
}

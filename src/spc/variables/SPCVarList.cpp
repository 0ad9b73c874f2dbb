#include "spc/variables/SPCVarList.h"

#include "core/catalogue/BaseRequest.h"
#include "core/catalogue/Hub.h"
#include "core/runtime/UserMessage.h"
#include "spc/variables/SPCVarComboBox.h"
#include "spc/variables/T3SPCOptionsEditor.h"
#include "spc/variables/T3SPCVariable.h"

#include <boost/format.hpp>

namespace {

constexpr UINT kIdsReadOnlyList = 19831;

// A list file this user may not write is held for reading, which the catalogue opens read-only:
// the lab's list is still there to show and to report with.
int OpenModeFor(const CFileSpec& file) {
    return file.FileExists() && !file.IsWritable(false) ? HUB_READ : kSPCVarListMode;
}

} // namespace

CBaseSPCVarList::CBaseSPCVarList(Hub* hub, const CFileSpec& file, std::unique_ptr<CSPCVarTable> table)
    : CCoordSubset(hub, file, OpenModeFor(file), 0), m_table(std::move(table)) {
    Clear();
    Bind();
    // Told once here; the program runs on the one-entry list.
    if (!IsBound()) {
        ReportFileError();
        return;
    }
    if (IsReadOnly())
        PostUserMessage(CStr(FormatFromResource(kIdsReadOnlyList) % GetFileSpec().GetDisplayPath()));
}

bool CBaseSPCVarList::IsReadOnly() const {
    return IsBound() && GetFileStatus() == HUB_READ;
}

CBaseSPCVarList::CBaseSPCVarList(const CBaseSPCVarList& other)
    : CCoordSubset(other.GetHub()), m_table(other.m_table->Clone()) {}

int CBaseSPCVarList::OnQuery(const CHubKey& key, CBaseRequest& request) {
    if (key == GetFileKey() && request.GetKind() == REQUEST_ACCESS && request.GetMode() == kSPCVarListMode)
        return HUB_ACCEPT;
    return CCoordSubset::OnQuery(key, request);
}

std::unique_ptr<CBaseSPCVarList> CBaseSPCVarList::Clone() const {
    return std::unique_ptr<CBaseSPCVarList>(new CBaseSPCVarList(*this));
}

bool CBaseSPCVarList::Edit(CWnd* /*parent*/) {
    return false;
}

std::unique_ptr<CBaseSPCVariable> CBaseSPCVarList::NewVariable() const {
    return std::make_unique<CBaseSPCVariable>();
}

void CBaseSPCVarList::Clear() {
    ResetToNone();
}

int CBaseSPCVarList::IndexOfId(short id) const {
    for (WORD i = 0; i < GetCount(); ++i) {
        const CBaseSPCVariable* variable = GetVariable(i);
        if (variable && variable->GetId() == id)
            return i;
    }
    return -1;
}

void CBaseSPCVarList::AddVariable(const CBaseSPCVariable& variable) {
    m_table->AddCopy(variable);
}

void CBaseSPCVarList::ResetToNone() {
    m_table->RemoveAll();
    // The table makes the variable: it is whole while a list is still being built, its kind is not.
    m_table->Add(m_table->CreateElement());
}

CSPCVarComboBox* CBaseSPCVarList::CreateComboBox(int controlId, int* selection) {
    return new CSPCVarComboBox(this, controlId, selection);
}

WORD CBaseSPCVarList::ReadBody(std::istream& is) {
    // A list that lost its empty first entry would shift every index the reports keep.
    if (m_table->Read(is) == 0 || GetCount() == 0 || !GetVariable(0) || GetVariable(0)->GetId() != 0)
        return 0;
    return 1;
}

WORD CBaseSPCVarList::WriteBody(std::ostream& os) {
    return m_table->Write(os);
}

CT3SPCVarList::CT3SPCVarList(Hub* hub, const CFileSpec& file)
    : CBaseSPCVarList(hub, file, std::make_unique<CT3SPCVarTable>()) {}

std::unique_ptr<CBaseSPCVarList> CT3SPCVarList::Clone() const {
    return std::unique_ptr<CBaseSPCVarList>(new CT3SPCVarList(*this));
}

bool CT3SPCVarList::Edit(CWnd* parent) {
    CT3SPCOptionsEditor editor(parent, this);
    return editor.RunModal();
}

std::unique_ptr<CBaseSPCVariable> CT3SPCVarList::NewVariable() const {
    return std::make_unique<CT3SPCVariable>();
}

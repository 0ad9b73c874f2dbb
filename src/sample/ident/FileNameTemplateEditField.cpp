/*
 * Edits a sample ID template as text and turns away one that lacks "$". Validate reports the
 * missing mark under its own code, LoadErrorText maps that code to string 1813, and CommitChange
 * repeats the check before it stores.
 */
#include "sample/ident/FileNameTemplateEditField.h"

#include "sample/ident/NewSampleIDControl.h"

namespace {
constexpr UINT kIdsTemplateWithoutMark = 1813;
} // namespace

CFileNameTemplateEditField::CFileNameTemplateEditField(int controlId, CStr* idTemplate)
    : CMMTextEditField(controlId, idTemplate, kLimit) {}

int CFileNameTemplateEditField::Validate() {
    const int code = CMMTextEditField::Validate();
    if (code != FIELD_ERROR_NONE)
        return code;
    // Reached only when the base checks pass, so their codes take precedence.
    return NewSampleIDControl::CheckTemplateText(GetText());
}

void CFileNameTemplateEditField::LoadErrorText(int code) {
    if (code == kTemplateWithoutMark) {
        m_errorText = CStr(kIdsTemplateWithoutMark);
        return;
    }
    CMMTextEditField::LoadErrorText(code);
}

int CFileNameTemplateEditField::CommitChange() {
    // A template without its mark is never stored.
    if (NewSampleIDControl::CheckTemplateText(GetText()) != kSampleIDOk)
        return 0;
    return CMMTextEditField::CommitChange();
}

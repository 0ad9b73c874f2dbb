#pragma once
// The sample ID template of a numbering scheme: "$" stands for the written number and must be there.
#include "forms/fields/MMTextEditField.h"

class CFileNameTemplateEditField : public CMMTextEditField {
public:
    static constexpr int kLimit = 51;

    CFileNameTemplateEditField(int controlId, CStr* idTemplate);

    // Without "$": code 7 (string 1813).
    int Validate() override;
    void LoadErrorText(int code) override;
    int CommitChange() override;
};

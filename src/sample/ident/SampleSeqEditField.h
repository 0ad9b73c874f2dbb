#pragma once
// The sequence number of a numbering scheme as the operator types it: the written number, whose
// digits become the number and whose other characters stay in the mask ("07-0100" gives the mask
// "~~-~~~~" and the number 70100).
#include "forms/fields/MMTextEditField.h"

class NewSampleIDControl;

class CSampleSeqEditField : public CMMTextEditField {
public:
    static constexpr int kLimit = 25;

    CSampleSeqEditField(int controlId, NewSampleIDControl* control);

    // Fewer than three digits: code 2 (string 1811).
    int Validate() override;
    void LoadErrorText(int code) override;
    int CommitChange() override;
    // Shows the number as the mask writes it.
    void Refresh() override;

private:
    NewSampleIDControl* m_control;
};

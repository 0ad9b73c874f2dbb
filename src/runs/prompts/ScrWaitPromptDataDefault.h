#pragma once
// The default data prompt (template 1133): the prompt text, the variable's name and label, and a
// number field limited to 0 up to the variable's mask (its width in "9"s, with the decimals after
// a point: width 5 and 1 decimal give 9999.9). The variable is the entry of the script family's
// variable table of the unit's variant at the index the status gives with the prompt.
#include "runs/prompts/ScrWaitPromptData.h"

class CScrWaitPromptDataDefault : public CScrWaitPromptData {
public:
    static constexpr UINT kTemplate = 1133;
    static constexpr int kValueId = 2018;
    static constexpr int kNameId = 2019;
    static constexpr int kLabelId = 2123;
    static constexpr int kTextId = 2017;

    CScrWaitPromptDataDefault(CWnd* parent, int variant, WORD index, const CStr& title, const CStr& text,
                              CScrAnlMonCtrl* ctrl);

    // The upper limit of a variable of that width and decimals; 0 for a width of 0.
    static double MaskLimit(int width, int decimals);

    double GetValue() override { return m_value; }
    double GetMaximum() const { return m_maximum; }

private:
    double m_value = 0;
    double m_maximum = 0;
    int m_width = 0;
};

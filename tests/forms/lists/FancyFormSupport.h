#pragma once
// A form with a fancy list control of the test template (TForm, TFancy made on it), read and
// driven through the list field the control embeds.
#include "FormTestSupport.h"

#include "forms/lists/MMFancyListField.h"
#include "res/listfields.h"

#include <string>
#include <vector>

template <class TForm, class TFancy> struct TFancyForm {
    TForm form;
    TFancy* fancy = new TFancy(&form, IDC_TEST_FANCY);

    CMMFancyListField& List() { return *fancy->GetEmbeddedListField(); }
    std::vector<std::u16string> Texts() {
        std::vector<std::u16string> texts;
        for (int i = 0; i < List().GetCount(); ++i)
            texts.push_back(List().GetItemText(i).Value());
        return texts;
    }
    // The caret item as the user would choose it, and the keyboard focus on the list.
    void Select(int index) {
        List().SelectIndex(index, true);
        FocusControl(form, IDC_TEST_FANCY);
    }
};

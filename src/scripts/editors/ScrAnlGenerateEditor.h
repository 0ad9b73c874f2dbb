#pragma once
// The editors of the generate and comment steps: the target pressure of a generate step (template
// 30042; up to 50 psia on the low-pressure side), and the text of a comment (template 30049).
#include "scripts/editors/ScrStepEditor.h"

class CScrAnlCommentStep;
class CScrAnlGenerate;

class CScrAnlGenerateEditor : public CScrStepEditor {
public:
    static constexpr UINT kTemplateId = 30042;
    static constexpr int kTarget = 1070;
    // The highest pressure the low-pressure side generates.
    static constexpr double kLowPressureMaximum = 50.0;

    CScrAnlGenerateEditor(CWnd* parent, CScrAnlGenerate& step, bool editable);
};

class CScrAnlCommentStepEditor : public CScrStepEditor {
public:
    static constexpr UINT kTemplateId = 30049;
    static constexpr int kText = 100;

    CScrAnlCommentStepEditor(CWnd* parent, CScrAnlCommentStep& step, bool editable);
};

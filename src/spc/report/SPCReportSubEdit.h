#pragma once
// The part of every SPC report editor that edits the report base: the table of values and the
// recalculation, the page header's title and logo with the logo's size.
#include "forms/editors/SubEditor.h"

class CSPCReport;

class CSPCReportSubEdit : public CSubEditor {
public:
    static constexpr int kValueTable = 1244;
    static constexpr int kRecalculate = 1241;
    static constexpr int kShowTitle = 1047;
    static constexpr int kTitle = 1245;
    static constexpr int kShowLogo = 1067;
    static constexpr int kLogoFile = 1075;
    static constexpr int kLogoHeight = 1135;
    static constexpr int kLogoWidth = 1121;
    static constexpr int kTitleLimit = 51;
    static constexpr int kLogoLimit = 41;

    // The fields go to the view through this sub-editor; the view owns them and it. The title is
    // edited in place: the report keeps it as its own text.
    CSPCReportSubEdit(CMMBaseView* view, CSPCReport* report);

private:
    CSPCReport* m_report;
};

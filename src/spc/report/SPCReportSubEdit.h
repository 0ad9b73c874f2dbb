#pragma once
// The part of every SPC report editor that edits the report base: the table of values and the
// recalculation, the page header's title and logo with the logo's size, where the report goes,
// the choice of the sample files and the button that saves the definition.
#include "forms/editors/SubEditor.h"
#include "platform/runtime/WinTypes.h"

class CMMTextEditField;
class CReportDestSubEditor;
class CSPCReport;
struct zEvent;

class CSPCReportSubEdit : public CSubEditor {
public:
    static constexpr int kValueTable = 1244;
    static constexpr int kRecalculate = 1241;
    static constexpr int kShowTitle = 1047;
    static constexpr int kTitle = 1245;
    static constexpr int kShowLogo = 1067;
    static constexpr int kLogoFile = 1075;
    static constexpr int kBrowseLogo = 1102;
    static constexpr int kLogoHeight = 1135;
    static constexpr int kLogoWidth = 1121;
    static constexpr int kSelectSamples = 1243;
    static constexpr int kSave = 1237;
    static constexpr int kTitleLimit = 51;
    static constexpr int kLogoLimit = 41;
    static constexpr UINT kIdsSamplesCaption = 2286;
    static constexpr UINT kIdsLogoCaption = 1660;
    // The name a wildcard destination file takes.
    static constexpr const char16_t* kDefaultReportName = u"SPCReport";

    // The fields go to the view through this sub-editor; the view owns them and it. The title is
    // edited in place: the report keeps it as its own text. The destination is kept first, so
    // that the kind's editor can put it back on Cancel.
    CSPCReportSubEdit(CMMBaseView* view, CSPCReport* report);

    // Each handler answers 1, as field events do.
    INT OnSelectSamples(zEvent* event);
    INT OnSave(zEvent* event);
    INT OnBrowseLogo(zEvent* event);

    CReportDestSubEditor* GetDestinationEditor() const { return m_destination; }

private:
    void AddButton(int controlId, INT (CSPCReportSubEdit::*handler)(zEvent*));

    CSPCReport* m_report;
    CReportDestSubEditor* m_destination = nullptr;
    CMMTextEditField* m_logoField = nullptr;
};

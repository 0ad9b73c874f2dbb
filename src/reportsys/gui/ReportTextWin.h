#pragma once
// The window of a text item: the report rich-edit control showing the item's plain text in the
// item's font or its rich text with its own formatting, storing what the user typed back into
// the item as RTF, printing the text into its page segment and writing it as plain lines.
#include "reportsys/gui/ReportDataItemViewBase.h"
#include "reportsys/gui/RptRichEditCtrl.h"
#include "reportsys/model/ReportTextData.h"

class CReportTextWin : public CRptRichEditCtrl, public CReportDataItemViewBase {
public:
    enum ECommand : UINT {
        kAlignLeft = 34009,
        kCentre = 34010,
        kAlignRight = 34011,
        kFont = 34012,
        kCopy = 34013
    };

    CReportTextWin();
    ~CReportTextWin() override;

    void OnItemChanged(DWORD code) override;
    bool CreateItemWindow(CReportDataItemBase* item, CReportTypeWin* parent) override;
    void UpdateItemSize() override;
    CRect Draw(CDC* dc, int page, const RECT& area) override;
    void WriteText(std::wostream& os) override;
    void WriteDataRows(std::wostream& /*os*/) override {}

    CReportTextData* GetTextItem() const;
    // The item's side of the control.
    void OnTextChanged();
    void OnFontChanged();
    void OnAlignmentChanged();
    void OnOptionsChanged();
    // What the user typed goes into the item as RTF.
    void StoreEditedText();
    void EndEdit() override;
    bool RunCommand(UINT id);
    bool IsEdited() const { return m_edited; }

    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    // Changes the program makes to the control are not the user's edits.
    int m_updating = 0;
    bool m_edited = false;
};

#pragma once
// The result page of a service-test run, while the unit records and after: the operator picks one
// of the test's enabled report sections, and up to two of its entries (an item's graph, table,
// statistics or histogram, a summary sub-report, or the log) show live one above the other. A
// splitter between the two divides the height; its place is kept as "BodyPos" in the program's
// settings. The page meets its run only through the result host.
#include "core/data/ReportDest.h"
#include "forms/views/MMFormView.h"
#include "service/run/ScrResultBody.h"

#include <vector>

class CMMStaticField;
class CScrRpt;
class CWizzardView;
class CScrSample;
class IServiceTestResultHost;
template <class T> class CMMComboBoxTypedField;

class CServiceTestAnalysisStateView : public CMMFormView {
public:
    static constexpr UINT kTemplateId = 1272;
    static constexpr int kSectionCombo = 2251;
    static constexpr int kUpperCombo = 2253;
    static constexpr int kUpperLabel = 2254;
    static constexpr int kLowerCombo = 2255;
    static constexpr int kLowerLabel = 2256;
    static constexpr int kUpperFrame = 2257;
    static constexpr int kLowerFrame = 2258;
    // The size-north-south cursor shown over the splitter, a CURSOR resource.
    static constexpr UINT kSplitterCursorId = 1272;

    // The page over the rectangle of the frame (empty: the template's size); the host learns the
    // page at once and the first enabled section is shown. The destination is the wizard's.
    CServiceTestAnalysisStateView(IServiceTestResultHost* host, CMMViewFrame* frame, const RECT& rect,
                                  const CReportDest& destination);
    // The entries stop following their data and the host forgets the page.
    ~CServiceTestAnalysisStateView() override;
    // The page of a run state's view: over the page rectangle of the wizard's frame; none
    // without a frame window. The page deletes itself once its window is gone.
    static CServiceTestAnalysisStateView* Create(IServiceTestResultHost* host, CWizzardView* wizardView,
                                                 const CReportDest& destination);

    // The change handlers of the section combo and the two entry combos; a call not from the combo
    // shows the first section.
    void OnSectionSelected(bool fromCombo);
    void OnUpperEntrySelected();
    void OnLowerEntrySelected();
    // The shown entries stop following their data and go (the run's buttons that leave the results).
    void CloseEntryViews();
    // The host (and the test with it) goes before the page: the section views go and nothing of
    // the host is touched afterwards.
    void ForgetHost();

    // The upper part's share of the height, 0.1 to 0.9.
    double GetBodySplit() const { return m_bodySplit; }
    // The client height while the lower entry is shown, else 0.
    int GetSplitHeight() const { return m_splitHeight; }
    bool IsOverSplitter() const { return m_overSplitter != 0; }
    bool IsDragging() const { return m_dragging != 0; }
    // For each row of the section combo, the index of its section in the test's report list.
    const std::vector<WORD>& GetSectionRows() const { return m_sectionRows; }
    CScrResultBody& GetBody() { return m_body; }
    const CReportDest& GetDestination() const { return m_destination; }

    // "BodyPos" of the settings: a text that is no number gives 0.5; clamped to 0.1 .. 0.9.
    static double ParseBodySplit(const CStr& text);
    static double ReadBodySplit();
    // Written with six decimals and a point, whatever the user's locale.
    static void WriteBodySplit(double split);

    void OnMouseMoveHook(UINT flags, int x, int y) override;
    void OnLButtonDownHook(UINT flags, int x, int y) override;
    void OnLButtonUpHook(UINT flags, int x, int y) override;
    void OnSizeHook(UINT type, int cx, int cy) override;
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    void MakeFields();
    void FillSectionRows();
    void Subscribe();
    void Unsubscribe();
    INT OnSectionComboChanged(zEvent* event);
    INT OnUpperComboChanged(zEvent* event);
    INT OnLowerComboChanged(zEvent* event);

    CScrSample* GetTest() const;
    CScrRpt* SectionOfRow(int row) const;
    std::unique_ptr<CScrRptView> MakeSectionView(CScrRpt& section);
    // Shows the entry list of the view in the combo with its label; the rows it got.
    void ShowEntryCombo(CScrRptView* view, CMMComboBoxTypedField<int>* combo, int labelId, int row);
    void HideEntryCombo(CMMComboBoxTypedField<int>* combo, int labelId);
    // Lays out after an entry was shown: the frames, the body and the entries.
    void RelayOutEntries();
    void Layout(int width, int height);
    void MoveControl(int id, const CRect& place);
    bool IsLowerShown() const;
    // The splitter's line for the current split height (only while it is not 0).
    bool IsOnSplitter(int y) const;
    void ShowSplitterCursor(bool over);
    CSize ClientSize() const;

    CScrResultBody m_body;
    double m_bodySplit = 0.5;
    IServiceTestResultHost* m_host;
    CReportDest m_destination;

    CMMComboBoxTypedField<int>* m_sectionCombo = nullptr;
    CMMComboBoxTypedField<int>* m_upperCombo = nullptr;
    CMMComboBoxTypedField<int>* m_lowerCombo = nullptr;
    CMMStaticField* m_upperLabel = nullptr;
    CMMStaticField* m_lowerLabel = nullptr;
    CMMStaticField* m_upperFrame = nullptr;
    CMMStaticField* m_lowerFrame = nullptr;
    int m_sectionValue = 0;
    int m_upperValue = 0;
    int m_lowerValue = 0;

    int m_splitHeight = 0;
    POINT m_dragStart{0, 0};
    BYTE m_dragging = 0;
    int m_dragWidth = 0;
    int m_dragHeight = 0;
    BYTE m_overSplitter = 0;
    std::vector<WORD> m_sectionRows;
};

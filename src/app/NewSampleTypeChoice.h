#pragma once
// The choice of the sample kind that owns a new file, when more than one kind could: one button
// per candidate kind with the kind's picture and name (form 1371, room for four rows; the dialog
// shrinks or grows to the number of candidates). A click on a button chooses its kind.
#include "forms/views/MMFormDialog.h"
#include "platform/window/GdiObjects.h"

#include <vector>

class CMMButtonField;

class CNewSampleTypeChoice : public CMMFormDialog {
public:
    static constexpr UINT kTemplateId = 1371;
    static constexpr int kFirstButton = 100;
    static constexpr int kTemplateRows = 4;
    static constexpr UINT kIdsDefaultsCaption = 2923;

    // candidates is the caller's and must outlive the dialog; caption titles it for the defaults.
    CNewSampleTypeChoice(bool caption, const std::vector<WORD>* candidates, CWnd* parent = nullptr);

    // True when a kind was chosen.
    bool RunModal();
    WORD GetChosenKind() const { return m_chosen; }

    // The picture and the name of a kind; 0 for kinds without one.
    static UINT GetKindImage(WORD kind);
    static UINT GetKindText(WORD kind);

    BOOL OnInitDialog() override;

private:
    void CreateButtons();
    // The kinds' names, pictures and font on their buttons, once the buttons are attached.
    void DressButtons();
    void FitHeight();
    INT OnButtonClicked(zEvent* event);

    WORD m_chosen = 0;
    const std::vector<WORD>* m_candidates;
    std::vector<CMMButtonField*> m_buttons;
    bool m_caption;
    CFont m_font;
};

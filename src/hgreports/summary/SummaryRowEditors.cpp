#include "hgreports/summary/SummaryRowEditors.h"

#include "forms/fields/MMCheckField.h"
#include "hgreports/summary/SummaryEditorPages.h"
#include "hgreports/summary/SummarySections.h"
#include "sample/conditions/editors/ReadOnlyPage.h"

namespace {

// The flags are 0 or 1: their bits read the same as a signed word.
template <std::size_t N> void AddFlagBoxes(CMMIEditor& page, std::array<WORD, N>& flags, int firstBox) {
    for (std::size_t i = 0; i < N; ++i)
        page.AddField(new CMMCheckField(firstBox + static_cast<int>(i), reinterpret_cast<short*>(&flags[i])));
}

// Both pages bind their boxes to the rows' flags and stay read-only for a read-only file.
template <std::size_t N> void SetUpRowPage(CMMIEditor& page, std::array<WORD, N>& flags, int firstBox) {
    page.AttachDataObject();
    AddFlagBoxes(page, flags, firstBox);
    page.AttachFields();
    page.RefreshAll();
    KeepReadOnly(page);
}

} // namespace

CPoreStructSummaryEditor::CPoreStructSummaryEditor(CPoreStructSummary* rows, CContainer* container)
    : CMMIEditor(kTemplate, container, rows, SummaryPageHub(container), SummaryPageFile(container)) {
    SetUpRowPage(*this, rows->flags, kFirstBox);
}

CPhyPropSummaryEditor::CPhyPropSummaryEditor(CPhyPropSummary* rows, CContainer* container)
    : CMMIEditor(kTemplate, container, rows, SummaryPageHub(container), SummaryPageFile(container)) {
    SetUpRowPage(*this, rows->flags, kFirstBox);
}

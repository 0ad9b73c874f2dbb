#pragma once
// The chosen list of the multi-file selector: the paths the user picked, in the order they will
// be used. It shows the path list it shares with its selector, each path as this system writes it
// and, when too long for the list, shortened in the middle; it is filled again whole after every
// change. Ctrl+Up and Ctrl+Down move the caret entry one place.
#include "core/text/Str.h"
#include "forms/lists/MMFancyListCtrl.h"

#include <cstddef>
#include <vector>

class CSelectedFilesCtrl : public CMMFancyListCtrl {
public:
    // paths is the selector's list (not owned) and must outlive the control.
    CSelectedFilesCtrl(CMMBaseView* owner, int controlId, std::vector<CStr>* paths);

    // Shows every path in order, the first one selected.
    void Fill();
    void Refresh() override;
    // Inserts the paths, in their order, before the first selected entry (at the start when none
    // is selected); afterwards exactly the inserted entries are selected.
    void InsertFiles(const std::vector<CStr>& paths);
    // Erases the entries at the indices (any order; indices outside the list are ignored).
    void RemoveFiles(const std::vector<int>& indices);
    // Exchanges two entries and selects b; false (nothing done) when either is outside the list.
    bool SwapEntries(int a, int b);
    // Scrolls so that the selected entry shows; topIndex is the top entry before the change.
    void KeepSelectionVisible(int topIndex);
    // A Ctrl+Up / Ctrl+Down request: true when the entry moved (and the form is then modified).
    bool MoveEntry(UINT key, int index);
    void OnMoveEntry(UINT key, int index) override;

    int GetCount() const;
    std::vector<int> GetSelectedIndices() const;
    // The first selected entry, or -1.
    int GetFirstSelected() const;

private:
    void SelectOnly(const std::vector<int>& indices);
    // What the list shows for the path at index.
    CStr EntryText(std::size_t index) const;

    std::vector<CStr>* m_paths;
};

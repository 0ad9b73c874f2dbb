// Selecting in a list field of 1,000 and 10,000 rows on a real form: filling the plain list (every
// add selects its item's row, as the field's add does), selecting every row of a multiple-selection
// list one by one, and clearing that selection at once. Linear work shows as a tenfold time at ten
// times the rows.
#include "../res/listfields.h"
#include "forms/lists/MMListBoxField.h"
#include "forms/views/MessageFormDlg.h"
#include "platform/runtime/MessageLoop.h"
#include "platform/window/SimulatedInput.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

class CBenchListForm : public CMessageFormDlg {
public:
    CBenchListForm() : CMessageFormDlg(nullptr, IDD_TEST_LIST_FORM) {}
    // The form open with a field on the list of that identifier; null (the benchmark skipped) when
    // either cannot be made.
    CMMListBoxField* OpenWithList(int id, benchmark::State& state) {
        auto* field = new CMMListBoxField(id);
        if (!AddField(field) || !CreateModeless(nullptr)) {
            state.SkipWithError("no form");
            return nullptr;
        }
        NPlatform::ActivateForTest(this);
        return field;
    }
};

CStr RowText(int row) {
    const std::string text = "Sample " + std::to_string(100000 + row);
    return CStr(std::u16string(text.begin(), text.end()));
}

void Fill(CMMListBoxField& list, int rows) {
    list.ResetContent();
    for (int row = 0; row < rows; ++row)
        list.AddItem(RowText(row), static_cast<DWORD>(row), false);
}

// The plain list filled through the field.
void ListFill(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    CBenchListForm form;
    CMMListBoxField* list = form.OpenWithList(IDC_TEST_LIST, state);
    if (!list)
        return;
    for (auto _ : state) {
        Fill(*list, rows);
        NPlatform::ProcessUiEvents();
    }
    state.counters["rows"] = list->GetCount();
    state.SetItemsProcessed(state.iterations() * rows);
    form.DestroyWindow();
}
BENCHMARK(ListFill)->ArgName("rows")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Every row of the multiple-selection list selected one by one, then all of them cleared at once.
void ListSelectEveryRow(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    CBenchListForm form;
    CMMListBoxField* list = form.OpenWithList(IDC_TEST_LIST_MULTI, state);
    if (!list)
        return;
    Fill(*list, rows);
    for (auto _ : state) {
        for (int row = 0; row < rows; ++row)
            list->SetSel(row, true);
        NPlatform::ProcessUiEvents();
        state.PauseTiming();
        if (list->GetSelCount() != rows)
            state.SkipWithError("not every row was selected");
        state.ResumeTiming();
        list->SetSel(-1, false);
        NPlatform::ProcessUiEvents();
    }
    state.SetItemsProcessed(state.iterations() * rows);
    form.DestroyWindow();
}
BENCHMARK(ListSelectEveryRow)->ArgName("rows")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

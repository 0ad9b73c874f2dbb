#pragma once
// The Sample Averaging dialog as the operator fills it: each row's Browse clicked in turn (each
// opens the file dialog, which the test has told what to choose), then OK.
#include "platform/runtime/MessageLoop.h"
#include "platform/window/ScriptedDialogRunner.h"
#include "platform/window/SimulatedInput.h"
#include "reduction/average/T2SampleAverage.h"

#include <cstddef>

namespace NSampleAveragingTest {

inline INT_PTR BrowseEachRowThenOk(CDialog& dialog, std::size_t rows) {
    NPlatform::ActivateForTest(&dialog);
    for (std::size_t row = 0; row < rows; ++row) {
        NPlatform::SimulateClick(dialog.GetDlgItem(CT2SampleAverage::kBrowseControl + static_cast<int>(row)));
        NPlatform::ProcessUiEvents();
    }
    NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
    NPlatform::ProcessUiEvents();
    return IDOK;
}

} // namespace NSampleAveragingTest

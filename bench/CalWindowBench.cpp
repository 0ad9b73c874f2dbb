// One manual status delivered to the open hardware calibration window: the calibration-signal
// block stored and its 22 texts (eleven readings, eleven raw counts) formatted and set. It runs on
// the user-interface thread with every manual status the unit sends.
#include "instrument/InstConfigT410.h"
#include "instrument/cal/CalSystem.h"
#include "link/RecordBytes.h"
#include "platform/runtime/MessageLoop.h"
#include "platform/window/MdiFrameWnd.h"
#include "platform/window/SimulatedInput.h"
#include "runs/calibration/CalHWInstDlg.h"
#include "runs/calibration/CalHWInstFrame.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

namespace {

void BM_CalWindowManualStatus(benchmark::State& state) {
    CMDIFrameWnd main;
    main.Create(u"Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 700));
    SetMainWnd(&main);
    auto config = std::make_shared<CInstConfigT410>(1);
    config->SetModelCode(7);
    CCalSystem cal(config);
    auto* frame = new CCalHWInstFrame(nullptr, config, nullptr, &cal, nullptr);
    if (!frame->CreateChild(CRect(0, 0, 700, 420)) || !frame->GetForm()) {
        state.SkipWithError("no calibration window");
    } else {
        CCalHWInstDlg* form = frame->GetForm();
        std::array<BYTE, 96> block{};
        std::uint32_t tick = 0;
        for (auto _ : state) {
            // Every value changes, as the readings of a live unit do.
            ++tick;
            for (int i = 0; i < 12; ++i) {
                NRecordBytes::Store<float>(block.data() + 4 * i,
                                           10.0f * static_cast<float>(i) + 0.01f * tick);
                NRecordBytes::Store<std::uint32_t>(block.data() + 48 + 4 * i, 100'000u * i + tick);
            }
            form->OnManualStatusPart3(block.data());
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations() * 22);
        frame->DestroyWindow();
    }
    NPlatform::ProcessUiEvents();
    NPlatform::PumpMessages();
    SetMainWnd(nullptr);
    main.DestroyWindow();
}
BENCHMARK(BM_CalWindowManualStatus)->Unit(benchmark::kMicrosecond);

} // namespace

// The live intrusion graph's refresh after a data batch (it runs on the user-interface thread
// after every batch of a run): four samples of 2,500 points each converted to display units, the
// curves replaced, the graph's views rebuilt and laid out, and the graph drawn into a 1,200 × 800
// bitmap as the screen does.
#include "link/DT2Pressure.h"
#include "platform/window/DeviceContext.h"
#include "platform/window/GdiObjects.h"
#include "reportsys/gui/graph/ReportGraphWin.h"
#include "sample/conditions/SampleDescriptors.h"
#include "scripts/live/LiveGraphBase.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr WORD kSamples = 4;
constexpr int kPoints = 2500;

// A live graph whose refresh fills its curves from held points as the analysis graph does.
class CBenchLiveGraph : public CLiveGraphBase {
public:
    CBenchLiveGraph() : CLiveGraphBase(nullptr, kSamples, CRect()) {
        AddLinkedCurves();
        SetXAxisFlag(false);
        for (WORD s = 0; s < kSamples; ++s) {
            for (int i = 0; i < kPoints; ++i) {
                m_pressure[s].push_back(std::pow(10.0, -0.5 + 5.25 * i / (kPoints - 1)));
                m_volume[s].push_back(0.5 * (std::tanh(std::log10(m_pressure[s].back()) - 2.0) + 1.0) +
                                      0.01 * s);
            }
        }
    }
    void Refresh() override {
        for (WORD s = 0; s < kSamples; ++s) {
            m_x.clear();
            m_y.clear();
            for (int i = 0; i < kPoints; ++i) {
                m_x.push_back(DT2Pressure::Formatter().ToDisplay(m_pressure[s][i]));
                m_y.push_back(DIntrusionVol::Formatter().ToDisplay(m_volume[s][i]));
            }
            StoreCurveData(s, kPoints, m_x.data(), m_y.data(), false);
        }
        Redraw();
    }

private:
    std::vector<double> m_pressure[kSamples];
    std::vector<double> m_volume[kSamples];
    std::vector<double> m_x;
    std::vector<double> m_y;
};

void BM_LiveGraphRefreshFourSamples(benchmark::State& state) {
    CBenchLiveGraph graph;
    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&screen, 1200, 800);
    CBitmap* old = dc.SelectObject(&bitmap);
    const CRect area(0, 0, 1200, 800);
    for (auto _ : state) {
        graph.Refresh();
        graph.GetGraphWin()->CalcLayout(&dc, area);
        graph.GetGraphWin()->DrawGraph(&dc);
        benchmark::ClobberMemory();
    }
    dc.SelectObject(old);
    state.SetItemsProcessed(state.iterations() * kSamples * kPoints);
}
BENCHMARK(BM_LiveGraphRefreshFourSamples)->Unit(benchmark::kMillisecond);

} // namespace

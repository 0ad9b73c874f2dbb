#pragma once
// The live intrusion graph of an analysis: one curve per sample slot, redrawn whenever a sample's
// collected data change (after every data batch of the run), in the user's pressure and volume
// units on a logarithmic or linear pressure axis. Volumes are per gram when every sample's mass is
// known (as its file holds it: a window's unsaved edit is not the run's), else as measured, and the
// axis says which; before the first point the axes show the
// run's pressure range, and from the first point on the pressure axis begins at the fill pressure
// with every point the unit measured drawn. The scale is a setting of the unit
// ("LiveGraphXScale" in its section of the program's settings file). The graph is also the wizard
// header's run controller: its button chooses the scale.
#include "core/units/BaseUnitsNotify.h"
#include "forms/wizard/WizardServices.h"
#include "sample/measured/CollDataView.h"
#include "scripts/live/LiveGraphBase.h"

#include <memory>
#include <vector>

class CAnalysisSamplesData;
class CFileSpec;
class CMessageFormDlg;
class CT2Sample;

class CHgPoroGraphView : public CLiveGraphBase,
                         public CBaseUnitsNotify,
                         public CCollDataView,
                         public IRunController {
public:
    enum ELiveGraphScale : unsigned short { LIVE_GRAPH_LINEAR = 0, LIVE_GRAPH_LOGARITHMIC = 1 };
    static constexpr UINT kScaleTemplate = 19101;
    static constexpr int kLinearControl = 100;
    static constexpr int kLogarithmicControl = 101;
    static constexpr UINT kIdsXCaption = 30055;
    static constexpr UINT kIdsYCaption = 30056;
    static constexpr const WCHAR* kScaleKey = u"LiveGraphXScale";

    CHgPoroGraphView(CMMViewFrame* frame, std::shared_ptr<CAnalysisSamplesData> samples, const RECT& rect,
                     int unitNumber = 0);
    ~CHgPoroGraphView() override;

    ELiveGraphScale GetScale() const { return m_scale; }
    // The scale, saved and shown at once.
    void SetScale(ELiveGraphScale scale);
    // Lets go of every sample's collected data (the review's new selection does so first).
    void ReleaseCollectedData();

    // CLiveGraphBase
    void OnDataChanged() override { Refresh(); }
    // The modal scale dialog (nothing while one is open); OK stores, saves and redraws.
    void ChooseScale() override;
    void LoadSettings() override;
    void SaveSettings() override;
    void Refresh() override;

    // CCollDataView
    void OnCollectedDataChanged(CT2CollectedData& data) override;
    void OnCollectedDataDeleted(CT2CollectedData& data) override;
    // CBaseUnitsNotify
    void OnUnitChanged(CUnitsType family, short code) override;
    // IRunController: the header tells the unit; its button opens the scale dialog.
    void SelectPort(int port) override { SetUnitNumber(port); }
    void RunAction() override { ChooseScale(); }

    // The volumes are per gram (every shown sample's mass known).
    bool IsPerGram() const { return m_perGram; }

private:
    // False when the sample has no point to draw; lowestDrawn (psia) comes down to its lowest
    // positive pressure drawn. Volumes per gram are divided by mass.
    bool FillCurve(WORD slot, CT2Sample& sample, double mass, double& lowestDrawn);
    void Observe(CT2CollectedData* data);
    void SetCaptions();
    std::vector<std::shared_ptr<CT2Sample>> ShownSamples() const;
    void SetRanges(bool empty, double low, double high, double lowestDrawn);

    std::shared_ptr<CAnalysisSamplesData> m_samples;
    CMessageFormDlg* m_scaleDialog = nullptr;
    ELiveGraphScale m_scale = LIVE_GRAPH_LOGARITHMIC;
    bool m_perGram = false;
    std::vector<CT2CollectedData*> m_observed;
    std::vector<double> m_x;
    std::vector<double> m_y;
};

#pragma once
// The drawn status panel of a unit: for the low-pressure and the high-pressure side a column
// with one row per port (its text, intruded volume and progress), the side's state and pressure,
// and the current step in a box. Seven kinds choose the columns and their detail; kinds 5 and 6
// are whole-window port lists.
#include "core/text/Str.h"
#include "forms/views/MMDrawView.h"
#include "link/CommOperation.h"

#include <array>
#include <memory>

class CInstConfigBase;

class CStatusView : public CMMDrawView, public CCommOperationNotify {
public:
    static constexpr int kKinds = 7;
    static constexpr UINT kIdsStateBase = 30282;
    static constexpr UINT kStateCodes = 14;
    static constexpr UINT kIdsStepBase = 30302;
    static constexpr UINT kStepKinds = 26;
    static constexpr std::size_t kStepRecordSize = 36;

    struct SColumn {
        WORD portCount = 0;
        std::array<CStr, 4> portTexts;
        std::array<float, 4> volumes{};
        std::array<float, 4> progress{};
        // The sample masses in grams (0: none known).
        std::array<double, 4> masses{};
        // Whether the unit's volume and progress of a port are those of the port's sample: the
        // unit keeps an earlier run's values until it starts the next run, so values count only
        // once the unit reports them at work after the sample came onto the port.
        std::array<bool, 4> current{};
        UINT stateCode = 0;
        CStr state;
        CStr pressure;
        CStr step;
    };

    // The panel in the frame at 0, 0 with its preferred size, observing the channel (which
    // replays its current state at once).
    static CStatusView* Create(CMMViewFrame* frame, CCommOperation* channel, const CInstConfigBase& config,
                               int kind, bool fourPort);
    ~CStatusView() override;

    static int GetPanelWidth(int kind);
    static int GetPanelHeight(int kind, bool fourPort);
    static CStr GetStateText(UINT code);
    static CStr GetStepText(const BYTE* step);
    // The volume column's header and a port's intruded volume (held in mL): per gram in the
    // user's specific-volume unit when the column's samples have their masses, else in the
    // user's volume unit.
    static CStr GetVolumeHeader(bool perGram);
    static CStr GetVolumeText(float volume, double grams, bool perGram);
    // Whether the column shows volumes per gram: some port has a sample mass and no port with a
    // text lacks one.
    static bool IsPerGram(const SColumn& column);
    // What a port's row shows in its volume and progress cells: nothing while the port has no
    // sample or the unit's values are not yet its sample's.
    CStr GetShownVolume(int side, WORD port) const;
    CStr GetShownProgress(int side, WORD port) const;
    // The standard font's line height and average character width, read once.
    static int LineHeight();
    static int CharWidth();

    int GetKind() const { return m_kind; }
    const SColumn& GetColumn(int side) const { return m_columns[side]; }
    void Draw(CDC* dc) override;

    void OnLPPortText(WORD port, const CStr& text) override { SetPortText(0, port, text); }
    void OnHPPortText(WORD port, const CStr& text) override { SetPortText(1, port, text); }
    void OnPortMass(bool highPressure, WORD port, double grams) override;
    void OnLPState(UINT code) override { SetState(0, code); }
    void OnHPState(UINT code) override { SetState(1, code); }
    void OnLPStep(const BYTE* step) override { SetStep(0, step); }
    void OnHPStep(const BYTE* step) override { SetStep(1, step); }
    void OnLPPressureText(const CStr& text) override { SetPressure(0, text); }
    void OnHPPressureText(const CStr& text) override { SetPressure(1, text); }
    void OnLPPortVolumes(const TLPPortValues& values) override {
        SetValues(0, values.data(), values.size(), true);
    }
    void OnHPPortVolumes(const THPPortValues& values) override {
        SetValues(1, values.data(), values.size(), true);
    }
    void OnLPPortProgress(const TLPPortValues& values) override {
        SetValues(0, values.data(), values.size(), false);
    }
    void OnHPPortProgress(const THPPortValues& values) override {
        SetValues(1, values.data(), values.size(), false);
    }

private:
    CStatusView(CMMViewFrame* frame, const RECT& rect, int kind, bool fourPort, COLORREF background,
                COLORREF text);

    // "name: p1, p2, ...", the parameters up to the last that is not 0; the first, when it is a
    // pressure, always and in the user's pressure unit.
    template <class TParameter>
    static CStr WithParameters(const CStr& name, const TParameter& p, bool firstIsPressure);
    bool Shown(int side) const;
    bool Detail(int side) const;
    bool IsListOf(int side) const { return m_kind == 5 + side; }
    bool ShowsValues(const SColumn& column, WORD port) const;
    static int Percent(float progress);
    void SetPortText(int side, WORD port, const CStr& text);
    void SetState(int side, UINT code);
    void SetStep(int side, const BYTE* step);
    void SetPressure(int side, const CStr& text);
    void SetValues(int side, const float* values, std::size_t count, bool volumes);
    void Repaint();
    void DrawColumn(CDC* dc, int side, int x0, int x1);
    void DrawList(CDC* dc, int side, int width);

    int m_kind;
    COLORREF m_textColour;
    COLORREF m_backColour;
    SColumn m_columns[2];
};

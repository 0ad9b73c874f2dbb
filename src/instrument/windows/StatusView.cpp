/*
 * Draws a unit's low-pressure side (0) and high-pressure side (1) as text and bars: the ports with
 * their volumes and progress, the state, the pressure and the running step. The setters store what
 * they are given per side in m_columns and invalidate the window; Draw later reads it back. The
 * kind given at construction decides which sides and details exist, and setters drop data that the
 * kind does not show. A port's values appear only once they are known to belong to its present
 * sample. That decision uses the stored state, so a new state has to be set before the values that
 * come with it.
 */
#include "instrument/windows/StatusView.h"

#include "forms/views/MMViewFrame.h"
#include "instrument/InstConfigBase.h"
#include "link/DT2Pressure.h"
#include "link/DVacuumGauge.h"
#include "platform/window/DeviceContext.h"
#include "platform/window/GdiObjects.h"
#include "platform/window/WinConst.h"
#include "sample/conditions/SampleDescriptors.h"

#include <boost/format.hpp>

#include <algorithm>
#include <cstring>

namespace {

// Per kind: low-pressure shown, low-pressure detail, high-pressure shown, high-pressure detail.
constexpr bool kKindFlags[CStatusView::kKinds][4] = {
    {true, true, true, true},     {true, true, false, false},  {false, false, true, true},
    {true, false, false, false},  {false, false, true, false}, {false, false, false, false},
    {false, false, false, false},
};

constexpr COLORREF kBarColour = RGB(0, 0, 128);
// The state code of a unit side that runs nothing.
constexpr UINT kIdleState = 0;

// Line height and average character width of the GUI font in pixels, the grid on which the panel
// is laid out.
struct SMetrics {
    int height = 0;
    int width = 0;
};

// Measured on the first call and kept for the life of the program, so a later font change is not
// followed. If the metrics cannot be read, 16 and 7 stand in, which keeps the panel sizes above
// zero.
const SMetrics& Metrics() {
    static const SMetrics metrics = [] {
        SMetrics m;
        CClientDC dc(nullptr);
        dc.SelectStockObject(DEFAULT_GUI_FONT);
        TEXTMETRIC tm;
        if (dc.GetTextMetrics(&tm)) {
            m.height = tm.tmHeight + tm.tmExternalLeading;
            m.width = tm.tmAveCharWidth;
        }
        if (m.height <= 0)
            m.height = 16;
        if (m.width <= 0)
            m.width = 7;
        return m;
    }();
    return metrics;
}

// Copying the bytes avoids a misaligned read, since the parameters sit at arbitrary addresses
// inside a report.
float LoadFloat(const BYTE* p) {
    float value = 0;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// Assembled low byte first whatever the host's order: the bytes 7, 0, 0, 0 give 7.
DWORD LoadU32(const BYTE* p) {
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}

// A step parameter held in the quantity's base unit, shown in the user's unit with its label,
// without the padding that aligns it in a column.
template <class TQuantity> CStr UnitText(float value) {
    TQuantity quantity;
    quantity.SetValue(static_cast<double>(value));
    return quantity.FormatWithUnit().Trim();
}

// Wide text, because boost::wformat takes its arguments in that form.
template <class TQuantity> std::wstring WithUnit(float value) {
    return UnitText<TQuantity>(value).ToWide();
}

// A step kind's text to be filled with its parameters; a text naming fewer of them than given
// shows those it names.
boost::wformat StepFormat(DWORD kind) {
    auto format = FormatFromResource(CStatusView::kIdsStepBase + kind);
    format.exceptions(boost::io::no_error_bits);
    return format;
}

// DrawText clips to the rectangle, so text that is too long is cut off and does not run into the
// next cell.
void Text(CDC* dc, const CStr& text, int left, int top, int right, int bottom, UINT format) {
    CRect rect(left, top, right, bottom);
    dc->DrawText(text.Value(), &rect, format);
}

} // namespace

int CStatusView::LineHeight() {
    return Metrics().height;
}
int CStatusView::CharWidth() {
    return Metrics().width;
}

// These port counts limit which ports the setters accept and how many rows are drawn: 4 and 2 on a
// four-port unit, 2 and 1 otherwise.
CStatusView::CStatusView(CMMViewFrame* frame, const RECT& rect, int kind, bool fourPort, COLORREF background,
                         COLORREF text)
    : CMMDrawView(frame, rect, background), m_kind(kind), m_textColour(text), m_backColour(background) {
    m_columns[0].portCount = fourPort ? 4 : 2;
    m_columns[1].portCount = fourPort ? 2 : 1;
}

CStatusView* CStatusView::Create(CMMViewFrame* frame, CCommOperation* channel, const CInstConfigBase& config,
                                 int kind, bool fourPort) {
    // The list kinds are black on white; the others take the unit's own colours.
    const bool list = kind == 5 || kind == 6;
    const COLORREF background = list ? RGB(255, 255, 255) : config.GetBackColor();
    const COLORREF text = list ? RGB(0, 0, 0) : config.GetTextColor();
    const CRect rect(0, 0, GetPanelWidth(kind), GetPanelHeight(kind, fourPort));
    auto* view = new CStatusView(frame, rect, kind, fourPort, background, text);
    if (view->GetSafeHwnd())
        view->ModifyStyleEx(WS_EX_CLIENTEDGE, 0);
    // Without a channel the view still works, showing whatever its setters are given.
    if (channel)
        view->Attach(channel);
    return view;
}

CStatusView::~CStatusView() {
    Detach();
}

// Kind 0 holds both sides next to each other, the rest a single one. At 7 pixels per character
// that is 791 against 385.
int CStatusView::GetPanelWidth(int kind) {
    return (kind == 0 ? 113 : 55) * CharWidth();
}

// The heights follow from DrawColumn and DrawList. A detailed column takes half a line of margin,
// 2 header lines, its ports, the state line and a step box of 3 lines: 10.5 lines for four ports,
// given 12, and 8.5 for two, given 9. A step box alone takes 3.5 lines and gets 4.
int CStatusView::GetPanelHeight(int kind, bool fourPort) {
    const int h = LineHeight();
    switch (kind) {
    case 0:
    case 1:
        return (fourPort ? 12 : 9) * h;
    case 2:
        return (fourPort ? 9 : 8) * h;
    case 5:
        return 6 * h;
    case 3:
    case 4:
    case 6:
        return 4 * h;
    default:
        return 0;
    }
}

CStr CStatusView::GetStateText(UINT code) {
    return code < kStateCodes ? CStr(kIdsStateBase + code) : CStr();
}

// A step is a 32-bit kind followed by floats from offset 4 on. WithParameters may look at eight of
// them, so the caller must supply 36 readable bytes. A null step or an unknown kind gives an empty
// text.
CStr CStatusView::GetStepText(const BYTE* step) {
    if (!step)
        return CStr();
    const DWORD kind = LoadU32(step);
    if (kind >= kStepKinds)
        return CStr();
    const auto p = [step](int i) { return LoadFloat(step + 4 + 4 * i); };
    switch (kind) {
    case 3:
    case 6:
        // Generating a pressure on one side: the first parameter is its target.
        return CStr(StepFormat(kind) % WithUnit<DT2Pressure>(p(0)));
    case 7: {
        // Evacuation: the rate, then where it changes over, a pressure or (with the third
        // parameter set) a vacuum-gauge reading; the third parameter itself is not shown.
        const std::wstring crossover =
            p(2) == 0.0f ? WithUnit<DMediumCrossoverPressure>(p(1)) : WithUnit<DVacuumGauge>(p(1));
        return CStr(StepFormat(kind) % WithUnit<DHGEvacRate>(p(0)) % crossover);
    }
    case 24:
    case 25:
        // Of these the unit's reports say only that the first parameter is a pressure.
        return WithParameters(CStr(kIdsStepBase + kind), p, true);
    default:
        // The other kinds' parameters carry the unit's own meaning: plain numbers.
        return WithParameters(CStr(kIdsStepBase + kind), p, false);
    }
}

// Trailing zeros are dropped and inner ones kept: 5, 0, 2 followed by zeros is shown as "name: 5,
// 0, 2". A leading pressure stays even when it is 0, because the count then stops at 1.
template <class TParameter>
CStr CStatusView::WithParameters(const CStr& name, const TParameter& p, bool firstIsPressure) {
    int count = 8;
    while (count > (firstIsPressure ? 1 : 0) && p(count - 1) == 0.0f)
        --count;
    std::u16string text = name.Value();
    for (int i = 0; i < count; ++i) {
        text += i == 0 ? u": " : u", ";
        if (i == 0 && firstIsPressure)
            text += UnitText<DT2Pressure>(p(i)).Value();
        else
            text += CStr(FormatFromText(u"%g") % static_cast<double>(p(i))).Value();
    }
    return CStr(text);
}

// Must be given the same perGram as GetVolumeText, or the header would name a different unit from
// the figures below it.
CStr CStatusView::GetVolumeHeader(bool perGram) {
    const CStr label = perGram ? DIntrusionVol().GetUnitsLabel() : DPenVolume().GetUnitsLabel();
    return CStr(FormatFromResource(30334) % label.ToWide());
}

// A volume of 0.5 at 2 grams becomes 0.25 per gram before the conversion to the user's unit.
// Without a positive mass the per-gram result is 0, which avoids a division by zero.
CStr CStatusView::GetVolumeText(float volume, double grams, bool perGram) {
    const double millilitres = static_cast<double>(volume);
    const double shown = !perGram      ? DPenVolume::Formatter().ToDisplay(millilitres)
                         : grams > 0.0 ? DIntrusionVol::Formatter().ToDisplay(millilitres / grams)
                                       : 0.0;
    return CStr(FormatFromText(u"%.3f") % shown);
}

// One header serves the whole column, so a single occupied port without a mass switches every port
// to plain volumes. Empty ports without a mass do not matter, and a column with no mass at all is
// not per gram.
bool CStatusView::IsPerGram(const SColumn& column) {
    bool anyMass = false;
    for (WORD port = 0; port < column.portCount; ++port) {
        const bool hasMass = column.masses[port] > 0.0;
        if (!column.portTexts[port].IsEmpty() && !hasMass)
            return false;
        anyMass |= hasMass;
    }
    return anyMass;
}

bool CStatusView::ShowsValues(const SColumn& column, WORD port) const {
    return port < column.portCount && !column.portTexts[port].IsEmpty() && column.current[port];
}

// The fraction is cut, not rounded, so 99.9 shows as 99 and 100 appears only once it is reached.
// Values above 100 pass through; the caller limits the bar.
int CStatusView::Percent(float progress) {
    return progress < 0 ? 0 : static_cast<int>(progress);
}

CStr CStatusView::GetShownVolume(int side, WORD port) const {
    const SColumn& column = m_columns[side];
    if (!ShowsValues(column, port))
        return CStr();
    return GetVolumeText(column.volumes[port], column.masses[port], IsPerGram(column));
}

CStr CStatusView::GetShownProgress(int side, WORD port) const {
    const SColumn& column = m_columns[side];
    if (!ShowsValues(column, port))
        return CStr();
    return CStr(FormatFromText(u"%d%%") % Percent(column.progress[port]));
}

void CStatusView::OnPortMass(bool highPressure, WORD port, double grams) {
    const int side = highPressure ? 1 : 0;
    SColumn& column = m_columns[side];
    if (port >= column.portCount || !Detail(side))
        return;
    // 0 stands for an unknown mass, which is how IsPerGram reads it. One new mass can change the
    // unit of the whole column, hence the full repaint.
    column.masses[port] = grams > 0.0 ? grams : 0.0;
    Repaint();
}

// A kind outside the table shows nothing. Kinds 5 and 6 have no flags set either, so the setters
// that serve them also ask IsListOf.
bool CStatusView::Shown(int side) const {
    return m_kind >= 0 && m_kind < kKinds && kKindFlags[m_kind][side * 2];
}
bool CStatusView::Detail(int side) const {
    return m_kind >= 0 && m_kind < kKinds && kKindFlags[m_kind][side * 2 + 1];
}

// No background erase is requested, because Draw fills the whole client area itself; this avoids
// flicker.
void CStatusView::Repaint() {
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

void CStatusView::SetPortText(int side, WORD port, const CStr& text) {
    SColumn& column = m_columns[side];
    if (port >= column.portCount || !(Detail(side) || IsListOf(side)))
        return;
    // Another sample, or none: what the unit holds is not this one's until it says so.
    if (text != column.portTexts[port])
        column.current[port] = false;
    // Stored only after the comparison, which needs the old text. Setting the same text again
    // leaves the port's values on show.
    column.portTexts[port] = text;
    Repaint();
}

void CStatusView::SetState(int side, UINT code) {
    if (!(Detail(side) || IsListOf(side)))
        return;
    // The code is kept beside its text because SetValues has to tell an idle unit from a working
    // one.
    m_columns[side].stateCode = code;
    m_columns[side].state = GetStateText(code);
    Repaint();
}

// Asks Shown and not Detail, since kinds 3 and 4 have no port table but do show the step.
void CStatusView::SetStep(int side, const BYTE* step) {
    if (!(Shown(side) || IsListOf(side)))
        return;
    m_columns[side].step = GetStepText(step);
    Repaint();
}

void CStatusView::SetPressure(int side, const CStr& text) {
    if (!Detail(side))
        return;
    m_columns[side].pressure = text;
    Repaint();
}

void CStatusView::SetValues(int side, const float* values, std::size_t count, bool volumes) {
    if (!Detail(side))
        return;
    SColumn& column = m_columns[side];
    auto& target = volumes ? column.volumes : column.progress;
    // A shorter array leaves the remaining ports at their earlier values; surplus values are
    // ignored.
    for (std::size_t i = 0; i < count && i < target.size(); ++i)
        target[i] = values[i];
    // Values the unit reports while it is at work are the run's, and so of the samples now on
    // the ports; an idle unit only repeats what its last run left.
    if (column.stateCode != kIdleState) {
        // The mark is only ever set here and stays when the unit goes idle, so the results of a
        // finished run remain visible until SetPortText brings another text. Ports without a
        // sample text are never marked.
        for (WORD port = 0; port < column.portCount; ++port)
            column.current[port] = column.current[port] || !column.portTexts[port].IsEmpty();
    }
    Repaint();
}

void CStatusView::Draw(CDC* dc) {
    if (!dc)
        return;
    CRect client;
    GetClientRect(&client);
    const int w = client.Width();
    const int h = client.Height();
    dc->FillSolidRect(0, 0, w, h, m_backColour);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(m_textColour);
    dc->SelectStockObject(DEFAULT_GUI_FONT);
    if (m_kind == 5 || m_kind == 6) {
        // Kind 5 lists side 0 and kind 6 side 1.
        DrawList(dc, m_kind - 5, w);
        return;
    }
    // True for kind 0 only, where each half stops one pixel short of the dividing line.
    if (Shown(0) && Shown(1)) {
        dc->MoveTo(w / 2, 0);
        dc->LineTo(w / 2, h);
        DrawColumn(dc, 0, 0, w / 2 - 1);
        DrawColumn(dc, 1, w / 2 + 1, w);
        return;
    }
    for (int side = 0; side < 2; ++side)
        if (Shown(side))
            DrawColumn(dc, side, 0, w);
}

// Rows are placed from the top down. With a 16-pixel line and four ports the header starts at 8,
// the ports at 40, the state line at 105 and the step box at 121, ending at 169. Without detail
// the box moves up to the top margin.
void CStatusView::DrawColumn(CDC* dc, int side, int x0, int x1) {
    const SColumn& column = m_columns[side];
    const int W = CharWidth();
    const int H = LineHeight();
    const bool detail = Detail(side);
    const int l = x0 + 2 * W;
    const int r = x1 - W;
    const int y0 = H / 2;
    const int y1 = y0 + 2 * H;
    const int yR = y1 + column.portCount * H;
    const int yS = yR + 1;
    const int yT = yR + H + 1;
    const int yB = detail ? yT : y0;
    if (detail) {
        Text(dc, CStr(UINT(30332)), l, y0, l + 6 * W, y1, DT_WORDBREAK);
        Text(dc, CStr(UINT(30333)), l + 6 * W, y0, r - 26 * W, y1, DT_WORDBREAK);
        const bool perGram = IsPerGram(column);
        Text(dc, GetVolumeHeader(perGram), r - 24 * W, y0, r - 12 * W, y1, DT_WORDBREAK);
        Text(dc, CStr(UINT(30335)), r - 10 * W, y0, r, y1, DT_WORDBREAK);
        for (int i = 0; i < column.portCount; ++i) {
            const int top = y1 + i * H;
            const int bottom = top + H;
            Text(dc, CStr(FormatFromText(u"%d") % (i + 1)), l, top, l + 6 * W, bottom, DT_SINGLELINE);
            Text(dc, column.portTexts[i], l + 6 * W, top, r - 26 * W, bottom, DT_SINGLELINE);
            const WORD port = static_cast<WORD>(i);
            Text(dc, GetShownVolume(side, port), r - 24 * W, top, r - 12 * W, bottom, DT_SINGLELINE);
            // A port without current values gets no bar at all, since an empty one would read as 0
            // percent.
            if (!ShowsValues(column, port))
                continue;
            const int percent = Percent(column.progress[i]);
            // The bar never leaves its cell; the text shows the value as it came.
            DrawPercentBar(dc, short(r - 10 * W), short(top), short(r), short(bottom - 1), kBarColour,
                           GetShownProgress(side, port), short(std::min(percent, 100)));
        }
        Text(dc, CStr(UINT(30336)), l, yS, l + 10 * W, yT, DT_SINGLELINE);
        // The state may run on up to the right-aligned pressure label ("Generating pressure" is
        // wider than its cell).
        const CStr pressureLabel(UINT(30337));
        // With 7-pixel characters and a label 70 pixels wide the label starts at r - 175, so the
        // state text may extend to r - 182, but its cell is never narrower than 15 characters.
        const int labelLeft = r - 15 * W - static_cast<int>(dc->GetTextExtent(pressureLabel.Value()).cx);
        Text(dc, column.state, l + 10 * W, yS, std::max(l + 25 * W, labelLeft - W), yT, DT_SINGLELINE);
        Text(dc, pressureLabel, r - 27 * W, yS, r - 15 * W, yT, DT_SINGLELINE | DT_RIGHT);
        Text(dc, column.pressure, r - 15 * W, yS, r, yT, DT_SINGLELINE | DT_RIGHT);
    }
    // The hollow brush makes Rectangle draw the outline only and leaves the panel's background
    // inside it.
    dc->SelectStockObject(NULL_BRUSH);
    dc->Rectangle(l, yB, r, yB + 2 * H + 2 * y0);
    Text(dc, column.step, l + W, yB + y0, r - W, yB + y0 + 2 * H, DT_WORDBREAK);
}

// The side has one step for all its ports, so it is repeated on each row with a sample; an empty
// port shows just its label. Each row is one line high, so a step text that wraps shows only its
// first line.
void CStatusView::DrawList(CDC* dc, int side, int width) {
    const SColumn& column = m_columns[side];
    const int W = CharWidth();
    const int H = LineHeight();
    for (int i = 0; i < column.portCount; ++i) {
        const int top = H / 2 + i * H;
        Text(dc, CStr(FormatFromResource(30338) % (i + 1)), 2 * W, top, 11 * W, top + H,
             DT_SINGLELINE | DT_CENTER);
        if (!column.portTexts[i].IsEmpty())
            Text(dc, column.step, 11 * W, top, width - 2 * W, top + H, DT_WORDBREAK);
    }
}

/*
 * Keeps the last outgas rate, saves it and shows it as a row of five lamps. The constructor makes
 * prototypes without a position; Draw places copies of them in the tile and then sets their
 * pictures from the rate and the limit. A new rate therefore only notifies, and the lamps follow
 * at the next draw.
 */
#include "instrument/diag/ManifoldOutgasRateDiag.h"

#include "core/data/ByteStream.h"
#include "core/runtime/UserMessage.h"
#include "platform/window/WinConst.h"

namespace {

constexpr WORD kGreenOff = 2031;
constexpr WORD kGreenOn = 2030;
constexpr WORD kAmberOff = 2032;
constexpr WORD kAmberOn = 2033;
constexpr WORD kRedOff = 2034;
constexpr WORD kRedOn = 2035;
// In lamp order from left to right; the constructor pairs these entries with the letters a to e.
constexpr std::array<WORD, CManifoldOutgasRateDiag::kLamps> kPrototypeBitmaps{kGreenOff, kGreenOff, kGreenOff,
                                                                              kAmberOff, kRedOff};

} // namespace

CManifoldOutgasRateDiag::CManifoldOutgasRateDiag(const CStr& title, float limit)
    : m_title(title), m_limit(limit) {
    for (int k = 0; k < kLamps; ++k)
        m_prototypes[static_cast<std::size_t>(k)] = std::make_unique<CMCCtrlLED>(
            kPrototypeBitmaps[static_cast<std::size_t>(k)], static_cast<char>('a' + k));
}

std::array<WORD, CManifoldOutgasRateDiag::kLamps> CManifoldOutgasRateDiag::LampBitmaps(float rate,
                                                                                       float limit) {
    const float r = rate;
    const float l = limit;
    // For a limit of 0.017 the steps lie near 0.0051, 0.0102, 0.0153 and 0.0187. A rate of 0.012
    // lights two green lamps, 0.018 all three and amber. From the last step on, red replaces
    // amber. NaN fails each comparison and so reaches the last return.
    if (r < 0.3f * l)
        return {kGreenOff, kGreenOff, kGreenOff, kAmberOff, kRedOff};
    if (r < 0.6f * l)
        return {kGreenOn, kGreenOff, kGreenOff, kAmberOff, kRedOff};
    if (r < 0.9f * l)
        return {kGreenOn, kGreenOn, kGreenOff, kAmberOff, kRedOff};
    if (r < 1.1f * l)
        return {kGreenOn, kGreenOn, kGreenOn, kAmberOn, kRedOff};
    return {kGreenOn, kGreenOn, kGreenOn, kAmberOff, kRedOn};
}

void CManifoldOutgasRateDiag::UpdateLamps() {
    const auto bitmaps = LampBitmaps(m_rate, m_limit);
    for (std::size_t k = 0; k < m_lamps.size(); ++k)
        if (m_lamps[k])
            m_lamps[k]->SetBitmapId(bitmaps[k]);
}

void CManifoldOutgasRateDiag::SetReals(const std::vector<double>& values) {
    if (values.size() != 1)
        return;
    m_rate = static_cast<float>(values[0]);
    NotifyChanged();
}

bool CManifoldOutgasRateDiag::Reset(bool ask) {
    if (ask && !AskUserYesNoId(kIdsAskReset).IsYes())
        return false;
    // Sets the rate to 0, which with a positive limit turns all the lamps off.
    Clear();
    NotifyChanged();
    return true;
}

WORD CManifoldOutgasRateDiag::ReadBody(std::istream& is) {
    // Only the rate is stored; the title and the limit come from the constructor.
    return NStream::Read(is, m_rate) ? 1 : 0;
}

WORD CManifoldOutgasRateDiag::WriteBody(std::ostream& os) {
    return NStream::Write(os, m_rate) ? 1 : 0;
}

void CManifoldOutgasRateDiag::Draw(const RECT& rect, CDC* dc) {
    DrawFrame(rect, dc);
    for (std::size_t k = 0; k < m_lamps.size(); ++k) {
        const POINT at{rect.left + 10 + 24 * static_cast<LONG>(k), rect.top + 7};
        const CMCCtrlLED* lamp = m_lamps[k].get();
        // A lamp is kept while its tile stays put. When the layout moves the tile, a new one is
        // made from the prototype at the new place.
        if (lamp && lamp->GetPosition() == CPoint(at))
            continue;
        std::unique_ptr<CMCControl> placed(m_prototypes[k]->Place(at, 0));
        // Until the conversion succeeds, placed owns the control and deletes it if the result is
        // null. After success it must let go, or the control would be deleted twice.
        m_lamps[k].reset(CMCCtrlLED::FromControl(placed.get()));
        if (m_lamps[k])
            placed.release();
    }
    // Comes after the placing, since newly placed lamps still carry their prototype's unlit
    // picture.
    UpdateLamps();
    for (const auto& lamp : m_lamps)
        if (lamp)
            lamp->DrawFrameOnly(dc);
    const RECT titleBox{rect.left + 5, rect.top + 60, rect.right - 5, rect.top + 90};
    DrawTextIn(dc, m_title, titleBox, FW_NORMAL, 12, RGB(0, 0, 0), DT_WORDBREAK | DT_VCENTER);
}

#include "instrument/diag/ManifoldOutgasRateDiag.h"

#include "core/data/ByteStream.h"
#include "core/runtime/UserMessage.h"
#include "platform/window/WinConst.h"

namespace {

constexpr UINT kGreenOff = 2031;
constexpr UINT kGreenOn = 2030;
constexpr UINT kAmberOff = 2032;
constexpr UINT kAmberOn = 2033;
constexpr UINT kRedOff = 2034;
constexpr UINT kRedOn = 2035;
constexpr std::array<UINT, CManifoldOutgasRateDiag::kLamps> kPrototypeBitmaps{kGreenOff, kGreenOff, kGreenOff,
                                                                              kAmberOff, kRedOff};

} // namespace

CManifoldOutgasRateDiag::CManifoldOutgasRateDiag(const CStr& title, float limit)
    : m_title(title), m_limit(limit) {
    for (int k = 0; k < kLamps; ++k)
        m_prototypes[static_cast<std::size_t>(k)] = std::make_unique<CDiagLamp>(
            kPrototypeBitmaps[static_cast<std::size_t>(k)], static_cast<char16_t>(u'a' + k));
}

std::array<UINT, CManifoldOutgasRateDiag::kLamps> CManifoldOutgasRateDiag::LampBitmaps(float rate,
                                                                                       float limit) {
    const float r = rate;
    const float l = limit;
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
            m_lamps[k]->SetBitmap(bitmaps[k]);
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
    Clear();
    NotifyChanged();
    return true;
}

WORD CManifoldOutgasRateDiag::ReadBody(std::istream& is) {
    return NStream::Read(is, m_rate) ? 1 : 0;
}

WORD CManifoldOutgasRateDiag::WriteBody(std::ostream& os) {
    return NStream::Write(os, m_rate) ? 1 : 0;
}

void CManifoldOutgasRateDiag::Draw(const RECT& rect, CDC* dc) {
    DrawFrame(rect, dc);
    for (std::size_t k = 0; k < m_lamps.size(); ++k) {
        const POINT at{rect.left + 10 + 24 * static_cast<LONG>(k), rect.top + 7};
        const CDiagLamp* lamp = m_lamps[k].get();
        if (!lamp || lamp->GetPoint().x != at.x || lamp->GetPoint().y != at.y)
            m_lamps[k] = m_prototypes[k]->Place(at);
    }
    UpdateLamps();
    for (const auto& lamp : m_lamps)
        lamp->Draw(dc);
    const RECT titleBox{rect.left + 5, rect.top + 60, rect.right - 5, rect.top + 90};
    DrawTextIn(dc, m_title, titleBox, FW_NORMAL, 12, RGB(0, 0, 0), DT_WORDBREAK | DT_VCENTER);
}

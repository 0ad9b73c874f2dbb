#pragma once
// The operation channel (channel 2) of a unit. The unit answers each status request with the
// operation record, which this channel compares with the one before and turns into calls that
// tell its observers (status panel, live-state poller, calibration system, diagnostics) exactly
// what changed. It also holds the texts that name the sample on each port.
#include "core/data/InitItem.h"
#include "core/text/Str.h"
#include "core/units/BaseUnitsNotify.h"
#include "link/CommTransport.h"
#include "platform/runtime/WinTypes.h"

#include <array>
#include <memory>
#include <vector>

// The operation record (message 100, 148 bytes, little-endian).
namespace NOperationRecord {

constexpr BYTE kMessageId = 100;
constexpr UINT kSize = 148;
constexpr UINT kLPPortCount = 4;
constexpr UINT kHPPortCount = 2;

// f32 per LP port, percent.
constexpr UINT kLPPortProgress = 0;
// f32 per LP port.
constexpr UINT kLPPortVolumes = 16;
// u32 0..13.
constexpr UINT kLPState = 32;
// u32: not 0 = pressure transducer, 0 = vacuum gauge.
constexpr UINT kLPPressureSource = 36;
constexpr UINT kLPPressure = 40;
constexpr UINT kLPStep = 48;
constexpr UINT kHPPortProgress = 84;
constexpr UINT kHPPortVolumes = 92;
constexpr UINT kHPState = 100;
constexpr UINT kHPPressure = 104;
constexpr UINT kHPStep = 108;
// u32 change counter of the calibration.
constexpr UINT kCalibrationCounter = 144;

// A step: u32 kind 0..25, then 8 x f32 parameters.
constexpr UINT kStepSize = 36;
constexpr UINT kStepParameterCount = 8;
UINT StepKind(const BYTE* step);
// 0 for an index outside 0..7.
float StepParameter(const BYTE* step, UINT index);

} // namespace NOperationRecord

using TLPPortValues = std::array<float, NOperationRecord::kLPPortCount>;
using THPPortValues = std::array<float, NOperationRecord::kHPPortCount>;

class CCommOperation;

class CCommOperationNotify {
public:
    CCommOperationNotify() = default;
    CCommOperationNotify(const CCommOperationNotify&) = delete;
    CCommOperationNotify& operator=(const CCommOperationNotify&) = delete;
    virtual ~CCommOperationNotify();

    virtual void OnLPPortText(WORD /*port*/, const CStr& /*text*/) {}
    virtual void OnHPPortText(WORD /*port*/, const CStr& /*text*/) {}
    // The mass in grams of the sample on a port; 0 when the port has none or its mass is unknown.
    virtual void OnPortMass(bool /*highPressure*/, WORD /*port*/, double /*grams*/) {}
    virtual void OnLPState(UINT /*code*/) {}
    virtual void OnHPState(UINT /*code*/) {}
    // A pointer to the channel's copy of the 36-byte step.
    virtual void OnLPStep(const BYTE* /*step*/) {}
    virtual void OnHPStep(const BYTE* /*step*/) {}
    virtual void OnLPPressureText(const CStr& /*text*/) {}
    virtual void OnHPPressureText(const CStr& /*text*/) {}
    virtual void OnLPPortVolumes(const TLPPortValues& /*volumes*/) {}
    virtual void OnHPPortVolumes(const THPPortValues& /*volumes*/) {}
    virtual void OnLPPortProgress(const TLPPortValues& /*progress*/) {}
    virtual void OnHPPortProgress(const THPPortValues& /*progress*/) {}
    virtual void OnOutgasRate(float /*value*/) {}
    virtual void OnCalibrationChanged() {}
    // After every record.
    virtual void OnStatusDone() {}

    // Leaves any channel first; a null channel only detaches.
    void Attach(CCommOperation* channel);
    void Detach();
    CCommOperation* GetChannel() const { return m_channel; }

private:
    friend class CCommOperation;
    CCommOperation* m_channel = nullptr;
};

class CCommOperation : public CCommTransport, public CInitItem, public CBaseUnitsNotify {
public:
    static constexpr UINT kChannel = 2;
    static constexpr BYTE kStatusRequest = 0;

    // keepAlive is held for the channel's lifetime for its creator.
    explicit CCommOperation(CCommDataLink* link, std::shared_ptr<void> keepAlive = {});
    // Observers still attached are detached.
    ~CCommOperation() override;

    // Message 0 without a body on the given channel: the operation channel answers with the
    // operation record, the manual channel with the manual status record.
    static bool RequestStatus(CCommTransport& channel);

    // Takes the first free place (the table grows as needed); an observer already there is not
    // added twice. Once a record has arrived, the observer is told the current state at once.
    void AddNotify(CCommOperationNotify* observer);
    // Its place becomes free; a running dispatch skips it.
    void RemoveNotify(CCommOperationNotify* observer);

    // Ports outside the range are ignored.
    void SetLPPortText(WORD port, const CStr& text);
    void SetHPPortText(WORD port, const CStr& text);
    // The sample mass of a port (0: none known), so that observers can show volumes per gram.
    void SetPortMass(bool highPressure, WORD port, double grams);
    double GetPortMass(bool highPressure, WORD port) const;
    void NotifyOutgasRate(float value);

    // The value, a blank and the unit label, in the user's units: the transducer's format, or
    // the vacuum gauge's when transducer is false.
    static CStr FormatLowPressure(bool transducer, float value);
    static CStr FormatHighPressure(float value);

    bool HasRecord() const { return m_hasRecord; }
    // The state codes of the last record; 0 before any.
    UINT GetLPStateCode() const { return m_lpState; }
    UINT GetHPStateCode() const { return m_hpState; }
    const CStr& GetLPPressureText() const { return m_lpPressureText; }
    const CStr& GetHPPressureText() const { return m_hpPressureText; }

    // Transport hooks: only message 100 of exactly 148 bytes is taken.
    BYTE* GetReceiveBuffer(BYTE id, UINT length) override;
    void OnMessage(BYTE id, BYTE* buffer, UINT length) override;

    // Every observer hears every value again, with the pressures in the new units.
    void OnUnitChanged(CUnitsType family, short code) override;

private:
    using TRecord = std::array<BYTE, NOperationRecord::kSize>;
    using TStep = std::array<BYTE, NOperationRecord::kStepSize>;

    void DispatchStatus(const TRecord& record);
    void Replay(CCommOperationNotify* observer, std::size_t slot);
    template <class Call> void ForEachObserver(Call call);

    std::shared_ptr<void> m_keepAlive;
    std::vector<CCommOperationNotify*> m_observers;
    TRecord m_previous{};
    TRecord m_receive{};
    UINT m_lpState = 0;
    UINT m_hpState = 0;
    TStep m_lpStep{};
    TStep m_hpStep{};
    CStr m_lpPressureText;
    CStr m_hpPressureText;
    bool m_hasRecord = false;
    std::array<CStr, NOperationRecord::kLPPortCount> m_lpPortTexts;
    std::array<CStr, NOperationRecord::kHPPortCount> m_hpPortTexts;
    std::array<double, NOperationRecord::kLPPortCount> m_lpPortMasses{};
    std::array<double, NOperationRecord::kHPPortCount> m_hpPortMasses{};
};

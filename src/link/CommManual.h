#pragma once
// The manual channel (channel 3) of a unit. It carries manual commands (valves, servo, pump) and
// the calibration messages to the unit, and brings back the manual status record, which it hands
// to its sinks in three parts, and the calibration readback.
//
// Messages to the unit: 0 status request (no body), 1 manual command, 2 calibration block
// (408 bytes), 3 to 5 calibration points of type 0 to 2 (24 bytes), 6 servo item (32 bytes).
// From the unit: 8 manual status record (256 bytes), 9 calibration readback (452 bytes).
#include "core/data/InitItem.h"
#include "link/CommTransport.h"
#include "platform/runtime/WinTypes.h"

#include <array>
#include <list>
#include <memory>
#include <vector>

class CCommManual;
class CManualCommand;

class CManualSnk {
public:
    CManualSnk() = default;
    CManualSnk(const CManualSnk&) = delete;
    CManualSnk& operator=(const CManualSnk&) = delete;
    virtual ~CManualSnk();

    // Pointers into the channel's copy of the record: bytes 0..103, 104..159, 160..255.
    virtual void OnManualStatusPart1(const BYTE* /*part*/) {}
    virtual void OnManualStatusPart2(const BYTE* /*part*/) {}
    virtual void OnManualStatusPart3(const BYTE* /*part*/) {}
    // Bytes 408..451 of the readback.
    virtual void OnCalibrationAccepted(const BYTE* /*accepted*/) {}
    // The whole 452-byte readback.
    virtual void OnCalibrationReadback(const BYTE* /*readback*/) {}
    // After the three parts of every record.
    virtual void OnManualStatusDone() {}

    // Joins the channel (leaving any other first) and hears the current record at once.
    void Attach(CCommManual* channel);
    void Detach();
    CCommManual* GetChannel() const { return m_channel; }

private:
    friend class CCommManual;
    CCommManual* m_channel = nullptr;
};

class CCommManual : public CCommTransport, public CInitItem {
public:
    static constexpr UINT kChannel = 3;
    static constexpr BYTE kManualCommand = 1;
    static constexpr BYTE kCalibrationBlock = 2;
    static constexpr BYTE kCalPointType0 = 3;
    static constexpr BYTE kCalPointType1 = 4;
    static constexpr BYTE kCalPointType2 = 5;
    static constexpr BYTE kServoItem = 6;
    static constexpr BYTE kManualStatus = 8;
    static constexpr BYTE kCalibrationReadback = 9;

    static constexpr UINT kCalibrationBlockSize = 408;
    static constexpr UINT kCalPointSize = 24;
    static constexpr UINT kServoItemSize = 32;
    static constexpr UINT kReadbackSize = 452;
    static constexpr UINT kAcceptedOffset = 408;

    // keepAlive is held for the channel's lifetime for its creator.
    explicit CCommManual(CCommDataLink* link, std::shared_ptr<void> keepAlive = {});
    // Sinks still attached are detached.
    ~CCommManual() override;

    // Appends the sink (not twice) and replays the current record to it: the three parts and
    // done, zeros before the first record. The replay stops when the sink leaves during it.
    void AddSink(CManualSnk* sink);
    // Closes the gap; a dispatch or replay under way skips nobody and calls nobody twice.
    void RemoveSink(CManualSnk* sink);
    std::size_t GetSinkCount() const { return m_sinks.size(); }

    // Refused (false) while the send queue is full, for a command that overflowed or was
    // already sent, and while a command sent before a drop may have reached the unit and the
    // unit has not answered since: the command then keeps its bytes. Otherwise the channel
    // takes them over.
    bool SendManualCommand(CManualCommand& command);
    // Copies of the caller's bytes (408, 24, 24, 24 and 32 of them); not held back on a full
    // queue, so they may be lost there. False for a null pointer or a dropped message.
    bool SendCalibrationBlock(const BYTE* block);
    bool SendCalPointType0(const BYTE* point);
    bool SendCalPointType1(const BYTE* point);
    bool SendCalPointType2(const BYTE* point);
    bool SendServoItem(const BYTE* item);

    bool HasRecord() const { return m_hasRecord; }
    // The last manual status record, 256 bytes.
    const BYTE* GetRecord() const { return m_record.data(); }
    // Bodies sent but not yet reported sent or dropped by the transport.
    std::size_t GetHeldBodyCount() const { return m_sent.size(); }

    // Transport hooks.
    BYTE* GetReceiveBuffer(BYTE id, UINT length) override;
    void OnMessage(BYTE id, BYTE* buffer, UINT length) override;
    void OnMessageSent(BYTE id, const BYTE* data, UINT length) override;
    void OnMessageDropped(BYTE id, const BYTE* data, UINT length) override;
    // Status polls and the whole calibration block (it replaces the unit's) are safe to send
    // again; a manual command, a calibration point and a servo item act on the unit each time.
    bool IsSafeToRepeat(BYTE id) const override;

private:
    class CWalk;
    class CReplay;

    template <class Call> void ForEachSink(Call call);
    void DispatchStatus();
    void DispatchReadback();
    bool SendCopy(BYTE id, const BYTE* data, UINT length);
    bool SendOwned(BYTE id, std::vector<BYTE> bytes);
    void ReleaseSent(BYTE id, const BYTE* data);

    std::shared_ptr<void> m_keepAlive;
    std::array<BYTE, 256> m_record{};
    std::array<BYTE, 256> m_receive{};
    std::array<BYTE, kReadbackSize> m_readback{};
    std::vector<CManualSnk*> m_sinks;
    // Dispatches and replays under way, innermost first; removal corrects them.
    CWalk* m_walks = nullptr;
    CReplay* m_replays = nullptr;
    bool m_hasRecord = false;
    // Bodies handed to the transport, kept until it reports them sent or dropped.
    std::list<std::vector<BYTE>> m_sent;
};

/*
 * Runs the initialisation exchange with a unit. The variant record settles the model code first,
 * because the calibration step derives the four-port flag from it; the calibration block is then
 * merged through the calibration system, which the first block creates and later blocks reuse. The
 * first block is answered with the finished message, and the unit's done message makes the owner
 * start the instrument.
 */
#include "instrument/InstInitInitT300.h"

#include "app/instlog/InstLog.h"
#include "core/runtime/DateTime.h"
#include "core/runtime/UserMessage.h"
#include "instrument/CommInstInitBase.h"
#include "instrument/InstConfigT410.h"
#include "instrument/InstrumentSystemT300.h"
#include "instrument/cal/CalSystem.h"
#include "link/RecordBytes.h"

#include <algorithm>

using NRecordBytes::Load;
using NRecordBytes::Store;

namespace {

constexpr UINT kWord4 = 16;
constexpr UINT kWord5 = 20;
constexpr std::array<std::int32_t, 6> kVariantAWords{1, 1, 0, 0, 1, 0};
constexpr std::array<std::int32_t, 6> kVariantBWords{1, 1, 1, 1, 1, 1};

// Writes whole words while they fit: a record of 10 bytes gets words 0 and 1, and a full one of 28
// keeps its last 4 bytes.
void WriteWords(BYTE* record, UINT length, const std::array<std::int32_t, 6>& words) {
    for (UINT i = 0; i < words.size() && 4 * i + 4 <= length; ++i)
        Store<std::int32_t>(record + 4 * i, words[i]);
}

} // namespace

CInstInitInitT300::CInstInitInitT300(CCommDataLink* link, CCommInstInitBase* owner,
                                     CInstrumentSystemBase* system, std::shared_ptr<CInstConfigT410> config)
    : CCommTransport(link, kChannel, true), m_owner(owner), m_system(system), m_config(std::move(config)) {}

CInstInitInitT300::~CInstInitInitT300() = default;

void CInstInitInitT300::SendBegin() {
    SendMessage(kBegin, nullptr, 0);
}

void CInstInitInitT300::RequestCalibrationBlock() {
    SendMessage(kAskCalibration, nullptr, 0);
}

// Keeps its own copy of the body until the link reports the message sent or dropped, so the bytes
// stay in place meanwhile even if the caller changes its vector.
void CInstInitInitT300::SendOwned(BYTE id, std::vector<BYTE> body) {
    m_outgoing.push_back(std::make_unique<std::vector<BYTE>>(std::move(body)));
    const std::vector<BYTE>& kept = *m_outgoing.back();
    SendMessage(id, kept.data(), static_cast<UINT>(kept.size()));
}

void CInstInitInitT300::OnMessageSent(BYTE /*id*/, const BYTE* data, UINT /*length*/) {
    // The body is found by address, not by id, so two waiting messages of the same kind are told
    // apart.
    if (data)
        std::erase_if(m_outgoing, [data](const auto& body) { return body->data() == data; });
}

void CInstInitInitT300::OnMessageDropped(BYTE id, const BYTE* data, UINT length) {
    OnMessageSent(id, data, length);
}

BYTE* CInstInitInitT300::GetReceiveBuffer(BYTE id, UINT length) {
    if (id == kVariant && CheckReceiveLength(id, length, kVariantSize)) {
        // Cleared so that a shorter record leaves no words of an earlier one.
        m_variant.fill(0);
        return m_variant.data();
    }
    if (id == kCalibration && CheckReceiveLength(id, length, kCalibrationSize))
        return m_calibration.data();
    return nullptr;
}

void CInstInitInitT300::OnMessage(BYTE id, BYTE* buffer, UINT length) {
    switch (id) {
    case kVariant:
        if (buffer)
            OnVariantRecord(length);
        return;
    case kCalibration:
        // The buffer is not cleared beforehand, so a shorter block would end in old bytes and is
        // ignored.
        if (buffer && length == kCalibrationSize)
            OnCalibrationBlock();
        return;
    case kDone:
        m_owner->StartInstrument();
        return;
    default:
        return;
    }
}

bool CInstInitInitT300::ResolveVariant(int& code, BYTE* record, UINT length) {
    // Words past a short record count as 0.
    const std::int32_t w4 = length >= kWord4 + 4 ? Load<std::int32_t>(record + kWord4) : 0;
    const std::int32_t w5 = length >= kWord5 + 4 ? Load<std::int32_t>(record + kWord5) : 0;
    const bool variantA = w4 != 0 && w5 == 0;
    const bool variantB = w4 != 0 && w5 != 0;
    bool mismatch = false;
    // The record decides only when the model is unknown; a known code stays even on a mismatch.
    // Code 4 with both words at 1 is variant B: the code remains 4, the result is true and the
    // record is rewritten to variant A. An unknown code with word 4 at 0 fits neither variant and
    // becomes 7, with a mismatch.
    if (code == kModelCodeUnknown) {
        if (variantA)
            code = 6;
        else if (variantB)
            code = 7;
        else
            mismatch = true;
    } else if (((code == 4 || code == 6) && !variantA) || ((code == 5 || code == 7) && !variantB)) {
        mismatch = true;
    }
    if (code == kModelCodeUnknown) {
        code = 7;
        WriteWords(record, length, kVariantBWords);
    } else if (code >= 0 && code < kModelCodeUnknown) {
        WriteWords(record, length, code % 2 == 0 ? kVariantAWords : kVariantBWords);
    }
    return mismatch;
}

void CInstInitInitT300::OnVariantRecord(UINT length) {
    int code = m_config->GetModelCode();
    if (ResolveVariant(code, m_variant.data(), length))
        m_owner->ShowUnitMessage(kIdsModelMismatch);
    // Stored before the block is requested, since its handling takes the four-port flag from the
    // code.
    m_config->SetModelCode(code);
    RequestCalibrationBlock();
}

// The unit's block is merged with the unit's calibration file, the newer date winning item by
// item; whatever the PC side holds newer, and a variant flag that disagrees with the model, goes
// back to the unit.
void CInstInitInitT300::OnCalibrationBlock() {
    CCalSystem* cal = m_system->GetCalSystem();
    const bool first = cal == nullptr;
    if (first) {
        auto made = std::make_unique<CCalSystem>(m_config);
        made->LoadCalibrationData();
        cal = made.get();
        m_system->SetCalSystem(std::move(made));
    }
    SFullCal block;
    std::copy(m_calibration.begin(), m_calibration.end(), block.bytes.begin());
    bool force = false;
    // A failed check is announced and forces the merge on the first block alone; later blocks are
    // merged without force.
    if (!cal->CheckHighPressureCalibration() && first) {
        m_owner->ShowUnitMessage(kIdsHighPressureReset);
        force = true;
    }
    bool blockChanged = false;
    bool dataChanged = false;
    cal->MergeInstrumentCalibration(block, blockChanged, dataChanged, force);
    if (first && !cal->IsCalibrationComplete())
        m_owner->ShowUnitMessage(kIdsNotCalibrated);
    if ((blockChanged || dataChanged) && !m_config->IsDemoSerial())
        LogCalibrationChanges(blockChanged, dataChanged, first);
    // Odd codes are the four-port models, 5 and 7. The difference must be noted before the flag is
    // overwritten, for it alone is reason enough to send the block back.
    const DWORD flag = m_config->GetModelCode() % 2 == 1 ? 1 : 0;
    const bool flagDiffered = block.GetFourPortFlag() != flag;
    block.SetFourPortFlag(flag);
    std::vector<BYTE>& local = m_system->GetCalibrationBlock();
    local.assign(block.bytes.begin(), block.bytes.end());
    if (flagDiffered || blockChanged || dataChanged)
        SendOwned(kCorrectedCalibration, local);
    if (first)
        SendMessage(kFinished, nullptr, 0);
}

void CInstInitInitT300::LogCalibrationChanges(bool blockChanged, bool dataChanged, bool first) {
    const CDateTime now;
    CInstLog* log = m_system->GetLog();
    std::u16string text;
    if (blockChanged) {
        text = CStr(kIdsBlockChanged).Value();
        if (log)
            log->AddCalibrationEntry(now, CStr(kIdsBlockChanged), 0);
    }
    if (dataChanged) {
        if (!text.empty())
            text += u"\n";
        text += CStr(kIdsDataChanged).Value();
        if (log)
            log->AddCalibrationEntry(now, CStr(kIdsDataChanged), 0);
    }
    // Later merges are logged without a notice; if both texts apply, the notice shows them on
    // separate lines.
    if (first)
        PostUserNotice(CStr(text));
}

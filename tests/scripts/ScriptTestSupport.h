#pragma once
// Helpers for making the steps of a script and reading back the records of a built one.
#include "link/RecordBytes.h"
#include "scripts/record/ScrScriptBase.h"
#include "scripts/steps/ScrAnlRepeatStart.h"
#include "scripts/steps/ScrAnlWaitStep.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace NScriptTest {

// A wait of the given seconds, as the step editor makes one.
inline std::unique_ptr<CScrAnlWaitStep> WaitSeconds(double seconds) {
    auto step = std::make_unique<CScrAnlWaitStep>();
    step->m_mode = CScrAnlWaitStep::kSeconds;
    step->m_seconds = seconds;
    return step;
}

// The start of a block repeated the given number of times; its end comes from CreateEndStep.
inline std::unique_ptr<CScrAnlRepeatStart> RepeatTimes(double count) {
    auto step = std::make_unique<CScrAnlRepeatStart>();
    step->m_count = count;
    return step;
}

struct SRecord {
    int type = 0;
    std::vector<BYTE> payload;
};

inline std::vector<BYTE> Bytes(const CScrScriptBase& s) {
    return {s.GetData(), s.GetData() + s.GetUsed()};
}

// Walks the frames of the used part of a script.
inline std::vector<SRecord> Records(const CScrScriptBase& s) {
    std::vector<SRecord> out;
    int at = 0;
    while (at + 8 <= s.GetUsed()) {
        SRecord r;
        r.type = NRecordBytes::Load<std::int32_t>(s.GetData() + at);
        const int length = NRecordBytes::Load<std::int32_t>(s.GetData() + at + 4);
        r.payload.assign(s.GetData() + at + 8, s.GetData() + at + 8 + length);
        out.push_back(std::move(r));
        at += 8 + length;
    }
    return out;
}

inline std::vector<int> Types(const CScrScriptBase& s) {
    std::vector<int> out;
    for (const SRecord& r : Records(s))
        out.push_back(r.type);
    return out;
}

template <class T> T At(const std::vector<BYTE>& payload, std::size_t offset) {
    return NRecordBytes::Load<T>(payload.data() + offset);
}

} // namespace NScriptTest

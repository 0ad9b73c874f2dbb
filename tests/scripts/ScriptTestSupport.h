#pragma once
// Helpers for reading back the records of a built script.
#include "link/RecordBytes.h"
#include "scripts/record/ScrScriptBase.h"

#include <cstdint>
#include <vector>

namespace NScriptTest {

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

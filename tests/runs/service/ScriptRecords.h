#pragma once
// The records of a script as the simulated unit received it: i32 type, i32 length, payload.
#include "link/RecordBytes.h"
#include "platform/runtime/WinTypes.h"

#include <cstdint>
#include <vector>

namespace NServiceTest {

// One record of a downloaded script.
struct SScriptRecord {
    int type = 0;
    std::vector<BYTE> payload;
};

inline std::vector<SScriptRecord> RecordsOf(const std::vector<BYTE>& script) {
    std::vector<SScriptRecord> records;
    std::size_t at = 0;
    while (at + 8 <= script.size()) {
        SScriptRecord record;
        record.type = NRecordBytes::Load<std::int32_t>(script.data() + at);
        const auto length =
            static_cast<std::size_t>(NRecordBytes::Load<std::int32_t>(script.data() + at + 4));
        if (at + 8 + length > script.size())
            break;
        record.payload.assign(script.begin() + static_cast<std::ptrdiff_t>(at + 8),
                              script.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
        records.push_back(record);
        at += 8 + length;
    }
    return records;
}

} // namespace NServiceTest

/*
 * Reads one separately stored log part and appends its entries straight to the CSampleLog it
 * refers to; a zero result ends the loop over the parts.
 */
#include "sample/log/SampleLogSubset.h"

#include "core/data/ByteStream.h"
#include "sample/log/SampleLog.h"

WORD CSampleLogSubset::GetSubsetType() const {
    return static_cast<WORD>(kLegacyLogPartType + m_index);
}

WORD CSampleLogSubset::Read(std::istream& is) {
    BYTE version = 0;
    if (!NStream::Read(is, version))
        return 0;
    return ReadBody(is);
}

WORD CSampleLogSubset::ReadBody(std::istream& is) {
    WORD count = 0;
    if (!NStream::Read(is, count))
        return 0;
    for (WORD i = 0; i < count; ++i) {
        CSampleLogItem item;
        if (item.Read(is) == 0)
            return 0;
        // Entries appended before a damaged one stay in the log.
        m_log.AppendItem(item);
    }
    return 1;
}

WORD CSampleLogSubset::WriteBody(std::ostream& /*os*/) {
    return 0;
}

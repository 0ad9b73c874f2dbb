/*
 * Each function loads a message text by its resource id, fills in the caller's numbers with
 * Boost.Format and posts the result to the log; no state is kept and nothing is returned, so
 * refusing the data is left to the caller.
 */
#include "link/ChannelLog.h"

#include "core/runtime/UserMessage.h"
#include "core/text/Str.h"

#include <boost/format.hpp>

namespace {

// Values go into a text by position, so its placeholders must match the operands fed below: two
// for kIdsBadRecordedBlock, four for the others.
constexpr UINT kIdsRecordLength = 3201;
constexpr UINT kIdsBodyTooLong = 3202;
constexpr UINT kIdsBadLogRecord = 3203;
constexpr UINT kIdsShortArrayList = 3204;
constexpr UINT kIdsBadRecordedBlock = 3205;
constexpr UINT kIdsBodyTooShort = 3206;

} // namespace

namespace NChannelLog {

// The id is widened because a BYTE is a character type and would be streamed as one: 65 would
// print as A.
void RecordLengthRefused(UINT channel, BYTE id, UINT length, UINT expected) {
    PostLogMessage(CStr(FormatFromResource(kIdsRecordLength) % channel % UINT{id} % length % expected));
}

void BodyTooLong(UINT channel, BYTE id, UINT length, UINT capacity) {
    PostLogMessage(CStr(FormatFromResource(kIdsBodyTooLong) % channel % UINT{id} % length % capacity));
}

void BodyTooShort(UINT channel, BYTE id, UINT length, UINT minimum) {
    PostLogMessage(CStr(FormatFromResource(kIdsBodyTooShort) % channel % UINT{id} % length % minimum));
}

void BadLogRecord(UINT channel, UINT offset, UINT recordLength, UINT bodyLength) {
    PostLogMessage(CStr(FormatFromResource(kIdsBadLogRecord) % channel % offset % recordLength % bodyLength));
}

void ShortArrayList(UINT channel, UINT announced, UINT bodyLength, UINT held) {
    PostLogMessage(CStr(FormatFromResource(kIdsShortArrayList) % channel % announced % bodyLength % held));
}

void BadRecordedBlock(UINT channel, UINT length) {
    PostLogMessage(CStr(FormatFromResource(kIdsBadRecordedBlock) % channel % length));
}

} // namespace NChannelLog

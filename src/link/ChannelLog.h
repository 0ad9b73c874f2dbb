#pragma once
// Log entries of the channels for what a unit sent them that they could not take: the unit's
// software and the program disagree about a record, and the log is where a service engineer
// looks for that.
#include "platform/runtime/WinTypes.h"

namespace NChannelLog {

// A fixed record arrived with another length.
void RecordLengthRefused(UINT channel, BYTE id, UINT length, UINT expected);
// A body longer than the channel takes.
void BodyTooLong(UINT channel, BYTE id, UINT length, UINT capacity);
// A body shorter than the record it must start with.
void BodyTooShort(UINT channel, BYTE id, UINT length, UINT minimum);
// A log record of message 12 whose length field is too small or runs past the body.
void BadLogRecord(UINT channel, UINT offset, UINT recordLength, UINT bodyLength);
// A script status announcing more array entries than its body holds.
void ShortArrayList(UINT channel, UINT announced, UINT bodyLength, UINT held);
// A recorded block whose header does not fit its length.
void BadRecordedBlock(UINT channel, UINT length);

} // namespace NChannelLog

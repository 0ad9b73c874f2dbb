#pragma once
// Why an SPC object could not be written into its file, and the message that tells the user: a
// list, a report definition or a sample's values that did not reach the disk is never passed over
// in silence.
#include "core/text/Str.h"

class CCoordSubset;

// The reason in a few words: the file is read-only (for this user or as opened), the file's own
// error, or that it could not be written.
CStr SPCWriteFailureReason(const CCoordSubset& object);

// Shows the message: a string with the file's path and the reason.
void TellSPCWriteFailure(UINT messageId, const CCoordSubset& object);

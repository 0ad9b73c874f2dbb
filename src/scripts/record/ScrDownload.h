#pragma once
// The one road by which a built script leaves for the instrument: a script whose append failed
// or that the compiler found invalid is never sent, and the caller learns why.
#include "scripts/record/ScrScriptBase.h"

#include <functional>
#include <vector>

class CScrCommTransport;

enum class EScrDownload {
    kSent,
    kOverflow, // a record did not fit the buffer: the script is incomplete
    kInvalid,  // the compiler marked the script invalid (too many recordings, unknown name)
    kChannelRefused,
};

// The used bytes of the script, or the reason it may not go.
EScrDownload ScrDownloadScript(const CScrScriptBase& script,
                               const std::function<bool(std::vector<BYTE>)>& send);
EScrDownload ScrDownloadScript(const CScrScriptBase& script, CScrCommTransport& channel, INT stepIndex);

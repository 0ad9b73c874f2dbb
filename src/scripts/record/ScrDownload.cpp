/*
 * Copies the used bytes of a finished script and hands them to a sender, after checking the
 * script's two failure flags.
 */
#include "scripts/record/ScrDownload.h"

#include "link/ScrCommTransport.h"

EScrDownload ScrDownloadScript(const CScrScriptBase& script,
                               const std::function<bool(std::vector<BYTE>)>& send) {
    // Tested first, so a script with both flags set reports kOverflow.
    if (script.HasOverflow())
        return EScrDownload::kOverflow;
    if (script.HasError())
        return EScrDownload::kInvalid;
    std::vector<BYTE> bytes(script.GetData(), script.GetData() + script.GetUsed());
    // An empty send function counts as a refusal.
    return send && send(std::move(bytes)) ? EScrDownload::kSent : EScrDownload::kChannelRefused;
}

EScrDownload ScrDownloadScript(const CScrScriptBase& script, CScrCommTransport& channel, INT stepIndex) {
    return ScrDownloadScript(
        script, [&](std::vector<BYTE> bytes) { return channel.DownloadScript(std::move(bytes), stepIndex); });
}

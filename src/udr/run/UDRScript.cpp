/*
 * Holds what a script run needs as UTF-8 copies and carries its end back to the waiting caller.
 * Run goes through RunScript to the engine; success and failure both finish in SignalDone, which
 * frees the waiter and posts to the wait window. The window handle is shared between threads and
 * guarded by m_waitMutex.
 */
#include "udr/run/UDRScript.h"

#include "platform/runtime/MessageLoop.h"
#include "platform/runtime/TextCodec.h"
#include "udr/controls/StoichiometrySet.h"
#include "udr/engine/PyManager.h"
#include "udr/run/UDRStrings.h"

CUDRScript::CUDRScript(std::shared_ptr<TSubReportList> output, const CStr& title, const CStr& scriptText,
                       const CStr& slotName)
    : m_output(std::move(output)), m_title(NPlatform::Utf16ToUtf8(title.Value())),
      m_script(NPlatform::Utf16ToUtf8(scriptText.Value())),
      m_slotName(NPlatform::Utf16ToUtf8(slotName.Value())),
      m_outputSuffix(NPlatform::Utf16ToUtf8(CStr(kIdsScriptOutputSuffix).Value())) {
    if (m_slotName.empty())
        m_slotName = "script";
}

bool CUDRScript::RunScript() {
    return CPyManager::Instance().RunReportScript(*this);
}

bool CUDRScript::AddStoichiometrySets(CPyValue& params,
                                      const std::vector<std::shared_ptr<SStoichiometrySet>>& sets) {
    // Null sets are skipped, so they do not fail the run.
    for (const auto& set : sets) {
        if (set)
            AddStoichiometryParameters(params, *set);
    }
    return true;
}

bool CUDRScript::AddStoichiometryList(CPyValue& params, const std::vector<SStoichiometrySet>& sets) {
    for (const SStoichiometrySet& set : sets)
        AddStoichiometryParameters(params, set);
    return true;
}

void CUDRScript::OnEngineError(const std::string& utf8Message) {
    // Keeps only the latest message.
    m_message = utf8Message;
}

int CUDRScript::SignalDone() {
    std::lock_guard<std::mutex> lock(m_waitMutex);
    // Released before the post, because the window answers the message by testing this signal.
    // Holding the lock over both steps means that once SetWaitWindow(nullptr) returns, nothing
    // more is posted to the old window.
    const int result = m_done.Release();
    if (m_waitWindow)
        ::PostMessage(m_waitWindow, kMsgScriptDone, 0, 0);
    return result;
}

void CUDRScript::SetWaitWindow(HWND window) {
    std::lock_guard<std::mutex> lock(m_waitMutex);
    m_waitWindow = window;
}

CStr CUDRScript::GetMessage() const {
    return CStr(NPlatform::Utf8ToUtf16(m_message));
}

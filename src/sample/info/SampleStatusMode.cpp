/*
 * Carries the sample status between an editor and the holders of its file, and turns it into
 * enabled or disabled fields. Questions and orders travel through the hub under the editor's file
 * key, and nothing but HUB_ACCEPT counts as an answer.
 */
#include "sample/info/SampleStatusMode.h"

#include "core/catalogue/Hub.h"
#include "forms/editors/CodeRequest.h"
#include "forms/editors/MMIEditor.h"
#include "sample/base/SampleBase.h"
#include "sample/conditions/editors/ReadOnlyPage.h"

namespace {

Hub* HubOf(CMMIEditor& editor) {
    auto* data = dynamic_cast<CCoordSubset*>(editor.GetDataObject());
    return data ? data->GetHub() : nullptr;
}

} // namespace

bool QuerySampleStatus(CMMIEditor& editor, WORD& status) {
    return QuerySampleStatus(editor, HubOf(editor), status);
}

bool QuerySampleStatus(CMMIEditor& editor, Hub* hub, WORD& status) {
    if (!hub || editor.GetFileKey().IsEmpty())
        return false;
    CodeRequest ask(4, SAMPLE_REQUEST_STATUS);
    if (hub->Query(&editor.GetHubClient(), editor.GetFileKey(), ask) != HUB_ACCEPT)
        return false;
    // Written only after an accept, so a caller's earlier status survives a failed query.
    status = ask.GetCode();
    return true;
}

bool RequestSampleStatus(CMMIEditor& editor, WORD status) {
    Hub* hub = HubOf(editor);
    if (!hub || editor.GetFileKey().IsEmpty())
        return false;
    CodeRequest order(0, SAMPLE_REQUEST_SET_STATUS);
    order.SetCode(status);
    return hub->Query(&editor.GetHubClient(), editor.GetFileKey(), order) == HUB_ACCEPT;
}

bool IsStatusNotice(CMMIEditor& editor, const CHubKey& key, const CBaseRequest& event, WORD& status) {
    if (editor.GetFileKey().IsEmpty() || !(key == editor.GetFileKey()))
        return false;
    const CodeRequest* code = AsCodeRequest(event, CODE_REQUEST_MODE_MASK);
    if (!code)
        return false;
    status = code->GetCode();
    return true;
}

void ApplySampleMode(CMMIEditor& editor, WORD status) {
    if (IsInReadOnlyWindow(editor)) {
        // 0xFFFF shares a bit with every nonzero mask, so no status can leave a masked field
        // enabled.
        editor.ApplyModeMask(0xFFFF, false);
        KeepReadOnly(editor);
        return;
    }
    // With mask 39 (32+4+2+1), status 4 disables the method combo and status 8 leaves it enabled.
    editor.ApplyModeMask(status, false);
}

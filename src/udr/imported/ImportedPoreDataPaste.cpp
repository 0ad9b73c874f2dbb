/*
 * Reads the clipboard text through CImportedPoreDataParser into the list and shows its report, if
 * any. Since the parser appends at the end, the count taken beforehand is the index of the first
 * new set. That set's name decides whether the operator is asked for a prefix, which then goes to
 * all the new sets.
 */
#include "udr/imported/ImportedPoreDataPaste.h"

#include "core/runtime/UserMessage.h"
#include "platform/runtime/TextCodec.h"
#include "platform/window/Clipboard.h"
#include "platform/window/Wnd.h"
#include "udr/imported/ImportedPoreDataParser.h"
#include "udr/imported/ImportedPoreDataSetList.h"
#include "udr/imported/ImportedSetNameDialog.h"
#include "udr/imported/ImportedStrings.h"

#include <sstream>

namespace {

// A set that a sample's own export names after its cycle.
bool NamesACycle(const CStr& name) {
    // The shortened word fits both "Intrusion for Cycle" and "Extrusion for Cycle".
    return name.Find(u"trusion for Cycle") >= 0;
}

// Touches only the sets from index first on, so earlier imports keep their names. Prefix "Silica"
// makes "Silica : Intrusion for Cycle 1".
void PrefixNames(CImportedPoreDataSetList& list, std::size_t first, const CStr& prefix) {
    for (std::size_t i = first; i < list.GetCount(); ++i) {
        CImportedPoreDataSet& set = list.At(i);
        set.SetName(CStr(CStr(prefix, u" : "), set.GetName()));
    }
}

} // namespace

bool PasteImportedPoreData(CImportedPoreDataSetList& list, CWnd* view) {
    const HWND owner = view ? view->GetSafeHwnd() : nullptr;
    if (list.IsFull()) {
        PostUserMessageId(kIdsImportListFull, owner);
        return false;
    }
    const std::u16string clipboard = NPlatform::GetClipboardText();
    const std::size_t before = list.GetCount();
    CStr message;
    int added = 0;
    if (clipboard.empty()) {
        message = CStr(kIdsImportNoText);
    } else {
        std::istringstream text(NPlatform::Utf16ToUtf8(clipboard), std::ios::binary);
        added = CImportedPoreDataParser().ImportDataSets(text, list, message, CStr(kIdsClipboardSourceName));
    }
    if (!message.IsEmpty())
        PostUserMessage(message, owner);
    if (added == 0 || list.GetCount() <= before)
        return false;
    if (!NamesACycle(list.At(before).GetName()))
        return true;
    CImportedSetNameDialog dialog(view);
    // Cancelling the dialog drops only the prefix; the sets stay and the paste still counts as
    // done.
    if (dialog.DoModal() == IDOK)
        PrefixNames(list, before, dialog.GetName());
    return true;
}

/*
 * Turns the messages a dialog gets from its list controls into short text entries, so a test can
 * compare or count them. WindowProc names each WM_COMMAND and WM_NOTIFY through the two helper
 * functions, logs it and then calls the test's own handler if one is set. A command goes on to
 * CDialog afterwards, while a notification that has a handler ends with that handler's answer.
 */
#pragma once
// A dialog for the list-control tests that notes what its list controls tell it: notifications by
// name and control ("CBN_SELCHANGE 501", "LVN_COLUMNCLICK 601"), and can answer WM_NOTIFY with a
// chosen value. Commands of other controls (the edits that take the focus) are left out.
#include "platform/controls/GridCtrl.h"
#include "platform/controls/ListConst.h"
#include "platform/window/Dialog.h"
#include "platform/window/SimulatedInput.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

using TListLog = std::vector<std::string>;

inline std::string ListCommandName(WORD code, int id) {
    static const std::map<WORD, std::string> comboNames = {
        {CBN_SELCHANGE, "CBN_SELCHANGE"},   {CBN_SETFOCUS, "CBN_SETFOCUS"}, {CBN_KILLFOCUS, "CBN_KILLFOCUS"},
        {CBN_EDITCHANGE, "CBN_EDITCHANGE"}, {CBN_DROPDOWN, "CBN_DROPDOWN"}, {CBN_CLOSEUP, "CBN_CLOSEUP"}};
    static const std::map<WORD, std::string> listNames = {{LBN_SELCHANGE, "LBN_SELCHANGE"},
                                                          {LBN_DBLCLK, "LBN_DBLCLK"},
                                                          {LBN_SETFOCUS, "LBN_SETFOCUS"},
                                                          {LBN_KILLFOCUS, "LBN_KILLFOCUS"},
                                                          {CLBN_CHKCHANGE, "CLBN_CHKCHANGE"}};
    // The control id decides which table applies, because the codes overlap: 4 is CBN_KILLFOCUS
    // from a combo box but LBN_SETFOCUS from a list box. Ids outside 501 to 506 give an empty
    // name, which the dialog does not log.
    const bool combo = id >= 501 && id <= 502;
    const bool list = id >= 503 && id <= 506;
    if (!combo && !list)
        return {};
    const auto& names = combo ? comboNames : listNames;
    const auto found = names.find(code);
    const std::string name = found != names.end() ? found->second : "code" + std::to_string(code);
    return name + " " + std::to_string(id);
}

inline std::string NotifyName(UINT code) {
    switch (code) {
    case NM_CLICK:
        return "NM_CLICK";
    case NM_DBLCLK:
        return "NM_DBLCLK";
    case NM_RCLICK:
        return "NM_RCLICK";
    case LVN_ITEMCHANGED: // GVN_SELCHANGED has the same number
        return "CHANGED";
    case LVN_COLUMNCLICK:
        return "LVN_COLUMNCLICK";
    case GVN_ENDLABELEDIT:
        return "GVN_ENDLABELEDIT";
    default:
        // Notification codes are negative numbers kept in an unsigned type; the cast prints -4 as
        // "notify-4".
        return "notify" + std::to_string(static_cast<int>(code));
    }
}

class CListLogDialog : public CDialog {
public:
    explicit CListLogDialog(UINT templateId) : CDialog(templateId, nullptr) {}

    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_COMMAND) {
            const std::string name = ListCommandName(HIWORD(wParam), LOWORD(wParam));
            if (!name.empty())
                log.push_back(name);
            // Called for every command, even those whose empty name kept them out of the log.
            if (onCommand)
                onCommand(HIWORD(wParam), LOWORD(wParam));
        }
        if (msg == WM_NOTIFY) {
            const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
            // The header is copied because the sender's structure need not outlive the message.
            // Only the common NMHDR part is kept, not the fields a particular notification adds.
            notified.push_back(*hdr);
            log.push_back(NotifyName(hdr->code) + " " + std::to_string(hdr->idFrom));
            // The handler's value is returned as it is, so CDialog never sees this notification.
            if (onNotify)
                return onNotify(*hdr);
        }
        return CDialog::WindowProc(msg, wParam, lParam);
    }

    int Count(const std::string& entry) const {
        int count = 0;
        for (const auto& e : log)
            count += e == entry ? 1 : 0;
        return count;
    }

    TListLog log;
    std::vector<NMHDR> notified;
    std::function<LRESULT(const NMHDR&)> onNotify;
    std::function<void(WORD code, int id)> onCommand;
};

inline POINT Centre(const RECT& r) {
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

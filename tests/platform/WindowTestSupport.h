/*
 * Gives window tests a dialog and an edit that write what reaches them, as short strings such as
 * "EN_CHANGE 101", into a log the test owns. Both keep a reference to that log, so a test that
 * hands the same one to its dialog and its edit gets a single sequence to compare, and the log has
 * to outlive them. An entry is written before the message goes on to the base class, so it stands
 * ahead of entries that the handling itself causes.
 */
#pragma once
// Window objects for the window layer's tests: they note what reaches them in one shared log,
// so that the order across windows shows.
#include "platform/controls/Edit.h"
#include "platform/window/Dialog.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/WinConst.h"

#include <string>
#include <vector>

using TLog = std::vector<std::string>;

inline std::string CommandName(WORD code, int id) {
    std::string name;
    switch (code) {
    case EN_CHANGE:
        name = "EN_CHANGE";
        break;
    case EN_SETFOCUS:
        name = "EN_SETFOCUS";
        break;
    case EN_KILLFOCUS:
        name = "EN_KILLFOCUS";
        break;
    case EN_MAXTEXT:
        name = "EN_MAXTEXT";
        break;
    case BN_CLICKED:
        name = "BN_CLICKED";
        break;
    // A code without a name here still leaves a readable entry: code 9 from control 103 becomes
    // "code9 103".
    default:
        name = "code" + std::to_string(code);
        break;
    }
    return name + " " + std::to_string(id);
}

// A dialog that notes its controls' notifications ("EN_CHANGE 101") and its initialisation.
class CNotingDialog : public CDialog {
public:
    explicit CNotingDialog(UINT templateId, TLog& log, CWnd* parent = nullptr)
        : CDialog(templateId, parent), m_log(log) {}

    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_COMMAND)
            m_log.push_back(CommandName(HIWORD(wParam), LOWORD(wParam)));
        // The wParam of WM_INITDIALOG names the control that is to get the focus; a count above 1
        // would show a second initialisation.
        if (msg == WM_INITDIALOG) {
            ++initCount;
            initFocus = reinterpret_cast<HWND>(wParam);
        }
        return CDialog::WindowProc(msg, wParam, lParam);
    }

    int initCount = 0;
    HWND initFocus = nullptr;

private:
    TLog& m_log;
};

// An edit taken over by a program object: notes focus and key messages ("101 WM_KILLFOCUS"),
// and refuses the characters in `refused`.
class CNotingEdit : public CEdit {
public:
    explicit CNotingEdit(TLog& log) : m_log(log) {}

    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        const std::string me = std::to_string(GetDlgCtrlID()) + " ";
        switch (msg) {
        case WM_SETFOCUS:
            m_log.push_back(me + "WM_SETFOCUS");
            lastOther = reinterpret_cast<HWND>(wParam);
            break;
        case WM_KILLFOCUS:
            m_log.push_back(me + "WM_KILLFOCUS");
            lastOther = reinterpret_cast<HWND>(wParam);
            break;
        case WM_CHAR:
            // Returning before the base class is called keeps a refused character out of the edit:
            // with the digits refused, typing a1b2 leaves ab.
            if (refused.find(static_cast<char16_t>(wParam)) != std::u16string::npos)
                return 0;
            break;
        case WM_PASTE:
            m_log.push_back(me + "WM_PASTE");
            break;
        case WM_KEYDOWN:
            if (wParam == VK_DELETE)
                m_log.push_back(me + "WM_KEYDOWN VK_DELETE");
            break;
        case WM_KEYUP:
            if (wParam == VK_DELETE)
                m_log.push_back(me + "WM_KEYUP VK_DELETE");
            break;
        default:
            break;
        }
        return CEdit::WindowProc(msg, wParam, lParam);
    }

    std::u16string refused;
    // The other window of the latest focus message: the one losing the focus on WM_SETFOCUS, the
    // one gaining it on WM_KILLFOCUS.
    HWND lastOther = nullptr;

private:
    TLog& m_log;
};

inline std::u16string Text(const CWnd* wnd) {
    return wnd ? wnd->GetWindowText() : std::u16string(u"<none>");
}

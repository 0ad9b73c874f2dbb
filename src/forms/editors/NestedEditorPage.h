#pragma once
// A full editor opened from a short form of the same data, as a page of the form's window. It is
// made once and brought forward while it is open; it is listed among the main frame's document
// windows until its frame goes, and then the short form hears of it and takes over again.
#include "platform/runtime/WinTypes.h"

#include <functional>

class CContainer;
class Editor;
struct zEvent;

class CNestedEditorPage {
public:
    CNestedEditorPage() = default;
    ~CNestedEditorPage();
    CNestedEditorPage(const CNestedEditorPage&) = delete;
    CNestedEditorPage& operator=(const CNestedEditorPage&) = delete;

    // Opens the page of the template beside owner (make builds the editor in the new frame), or
    // brings the open one forward. onGone runs once, after the frame has gone. False when nothing
    // was opened: no window, or a template that cannot be measured.
    bool Open(Editor* owner, UINT templateId, const std::function<Editor*(CContainer*)>& make,
              std::function<void()> onGone);
    bool IsOpen() const { return m_frame != nullptr; }
    Editor* GetEditor() const { return m_editor; }
    // Stops following the page and takes it off the document windows; the page stays open.
    void Forget();

private:
    INT OnFrameGone(zEvent* event);

    CContainer* m_frame = nullptr;
    Editor* m_editor = nullptr;
    UINT m_templateId = 0;
    std::function<void()> m_onGone;
};

#pragma once
// Stops a window from repainting for the length of a scope, so that a rebuild of its children
// shows once, finished; the window is repainted when the scope ends. Holds nest: a window inside
// a held window (or held twice) paints again once every hold on it and its parents has ended.
class CWnd;

namespace NPlatform {

class CRedrawSuspender {
public:
    // Nothing happens for a window that does not exist.
    explicit CRedrawSuspender(CWnd* wnd);
    ~CRedrawSuspender();
    CRedrawSuspender(const CRedrawSuspender&) = delete;
    CRedrawSuspender& operator=(const CRedrawSuspender&) = delete;

    // Whether the window paints now; false also for a window that does not exist.
    static bool IsRedrawing(const CWnd* wnd);

private:
    CWnd* m_wnd;
    bool m_releaseAtEnd = false; // the window was not held by itself before this scope
};

} // namespace NPlatform

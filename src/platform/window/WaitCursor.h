#pragma once
// The busy cursor for the length of a scope, over whatever cursor was shown before.
namespace NPlatform {

class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};

// Whether the busy cursor is up (some CWaitCursor lives).
bool IsWaitCursorShown();

} // namespace NPlatform

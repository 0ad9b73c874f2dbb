#pragma once
// The pages of the conditions' editors keep the read-only state of their window: whatever their
// enable rules, mode masks and refreshes decide, nothing of a page in a read-only window is
// enabled, and its grids take no edits.
class Editor;

// The page stands in a read-only editor frame.
bool IsInReadOnlyWindow(const Editor& page);
// In a read-only window: disables every field of the page again and makes its grids read only.
// Nothing otherwise.
void KeepReadOnly(Editor& page);

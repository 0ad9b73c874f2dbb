#pragma once
// A cell of the grid control kit (GridCtrl.h): its text, text format (DT_* flags), state
// (GVIS_* bits), colours, a data value, the edit limit of its in-place editor and an error flag.
// Cells are plain objects that the grid owns; programs derive their own cells to validate and
// colour themselves. Changing a cell directly shows on the next paint (RedrawCell repaints now).
#include "platform/controls/ListConst.h"

#include <string>
#include <string_view>

// Cell states. GVIS_FOCUSED and the GVIS_FIXED* bits are the grid's to set (GetItemState
// reports them); the others are kept by the cell.
constexpr UINT GVIS_FOCUSED = 0x0001;
constexpr UINT GVIS_SELECTED = 0x0002;
constexpr UINT GVIS_READONLY = 0x0008;
constexpr UINT GVIS_FIXED = 0x0010;
constexpr UINT GVIS_FIXEDROW = 0x0020;
constexpr UINT GVIS_FIXEDCOL = 0x0040;
constexpr UINT GVIS_MODIFIED = 0x0080;

// The colour of a cell that has none of its own: the window colours for ordinary cells,
// the button face and text colours for fixed ones.
constexpr COLORREF CLR_DEFAULT = 0xFF000000;

class CGridCell {
public:
    CGridCell() = default;
    virtual ~CGridCell() = default;
    CGridCell(const CGridCell&) = delete;
    CGridCell& operator=(const CGridCell&) = delete;

    // Takes text, format, state, colours, data, edit limit and error flag of other, as a cell
    // that replaces another one does.
    virtual void CopySettings(const CGridCell& other);

    virtual void SetText(std::u16string_view text) { m_text = text; }
    const std::u16string& GetText() const { return m_text; }
    void SetFormat(UINT format) { m_format = format; }
    UINT GetFormat() const { return m_format; }
    void SetState(UINT state) { m_state = state; }
    UINT GetState() const { return m_state; }
    void SetBackClr(COLORREF colour) { m_back = colour; }
    COLORREF GetBackClr() const { return m_back; }
    void SetTextClr(COLORREF colour) { m_textColour = colour; }
    COLORREF GetTextClr() const { return m_textColour; }
    void SetData(LPARAM data) { m_data = data; }
    LPARAM GetData() const { return m_data; }
    // The most characters the in-place editor takes (0: no limit).
    void SetEditLimit(int chars) { m_editLimit = chars < 0 ? 0 : chars; }
    int GetEditLimit() const { return m_editLimit; }
    // Marks the cell's content as wrong; the grid itself only keeps the flag.
    void SetError(BOOL error) { m_error = error != FALSE; }
    BOOL IsError() const { return m_error ? TRUE : FALSE; }

    // Hooks of in-place editing.
    // Whether a typed character goes into the editor (every character in the base).
    virtual BOOL FilterEditChar(WCHAR ch);
    // The text check at the end of an edit: TRUE accepts the text (the base).
    virtual BOOL ValidateEdit(const WCHAR* text);
    // After an edit of the cell ended, accepted or not (nothing in the base).
    virtual void OnEndEdit() {}

private:
    std::u16string m_text;
    UINT m_format = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
    UINT m_state = 0;
    COLORREF m_back = CLR_DEFAULT;
    COLORREF m_textColour = CLR_DEFAULT;
    LPARAM m_data = 0;
    int m_editLimit = 0;
    bool m_error = false;
};

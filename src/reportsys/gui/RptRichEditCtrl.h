#pragma once
// The rich-edit control of report text items: a default character format, formatting keys
// (Ctrl+B, I, U, E, L, R, F, the numeric pad's + and -), a height that may follow the content,
// a mode in which formatting applies to the whole text, RTF to and from a CStr (one character
// per RTF byte), and call-backs to its owner when the content was edited or the size changed.
#include "core/text/Str.h"
#include "platform/controls/RichEditCtrl.h"

class IRptRichEditOwner {
public:
    virtual ~IRptRichEditOwner() = default;
    virtual void OnContentEdited(const CStr& rtf, UINT controlId) = 0;
    // Answers the height the control is to take.
    virtual int OnResized(int width, int height, UINT controlId) = 0;
};

class CRptRichEditCtrl : public CRichEditCtrl {
public:
    enum EOption : BYTE { kWholeText = 0x01, kAutoHeight = 0x02 };
    // Twips added or taken by the numeric pad's plus and minus.
    static constexpr LONG kSizeStep = 72;
    // The smallest character height the minus key leaves: one point.
    static constexpr LONG kSmallestHeight = 20;

    CRptRichEditCtrl();
    ~CRptRichEditCtrl() override;

    BOOL Create(const RECT& rect, CWnd* parent);
    void SetOwner(IRptRichEditOwner* owner) { m_owner = owner; }
    UINT GetControlId() const { return m_controlId; }

    void AlignLeft();
    void AlignCenter();
    void AlignRight();
    void SetAutoVScroll(bool on);
    void SetAutoHScroll(bool on);
    void SetAutoHeight(bool on);
    void SetWholeTextFormatting(bool on);
    bool IsWholeTextFormatting() const { return (m_options & kWholeText) != 0; }
    bool IsAutoHeight() const { return (m_options & kAutoHeight) != 0; }
    void SetTextFormat(const CHARFORMAT2W& format);
    void GetRtf(CStr& rtf) const;
    void SetRtf(const CStr& rtf);
    // Resizes the window to the content height; -1 without a window.
    int FitHeight();
    int ContentHeight() const;
    virtual void EndEdit();
    static constexpr UINT kContextMenu = 207;
    static constexpr UINT kUndoCommand = 57643;
    static constexpr UINT kCutCommand = 57635;
    static constexpr UINT kPasteCommand = 57637;
    // Menu 207 at the screen point; its commands come back to this window.
    void ShowContextMenu(POINT screen);

    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    // The Ctrl key table; true when the key was one of it.
    bool ControlKey(UINT key);
    // The font dialog for the selection, or the word at the caret; true on OK.
    bool ChooseFont(const CHARFORMAT2W& format, bool wordOnly);

private:
    void Align(WORD alignment);

    BYTE m_options = 0;
    UINT m_controlId;
    IRptRichEditOwner* m_owner = nullptr;
};

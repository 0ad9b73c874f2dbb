#pragma once
// The error-log window's form: a list of the newest log lines, the newest last and selected.
#include "core/text/Str.h"
#include "forms/views/MMFormView.h"
#include "platform/controls/ListBox.h"

class CErrorLogView : public CMMFormView {
public:
    static constexpr UINT kForm = 1070;
    static constexpr int kListControl = 100;
    // A list holding more lines than this is cut back before the next line goes in.
    static constexpr int kMaxLines = 100;

    explicit CErrorLogView(CMMViewFrame* frame);

    // Drops the oldest lines of a list above kMaxLines down to kMaxLines - 1, then appends the
    // line and selects it.
    void AddLine(const CStr& line);
    int GetLineCount() const;
    CStr GetLine(int index) const;
    // The selected line; -1 when none is.
    int GetSelectedLine() const;

    void OnSizeHook(UINT type, int cx, int cy) override;

private:
    CListBox m_list;
};

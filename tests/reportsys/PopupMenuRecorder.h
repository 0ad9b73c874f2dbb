#pragma once
// Stands in for the user at context menus while it lives: notes each menu as it was shown (texts,
// check marks, greyed items, popups flattened with their items) and picks the item a test named,
// or none.
#include "platform/window/Menu.h"

#include <string>
#include <vector>

class CPopupMenuRecorder {
public:
    CPopupMenuRecorder()
        : m_previous(NPlatform::SetPopupMenuChooser([this](CMenu& popup, int x, int y) {
              return Track(popup, POINT{x, y});
          })) {}
    ~CPopupMenuRecorder() { NPlatform::SetPopupMenuChooser(std::move(m_previous)); }
    CPopupMenuRecorder(const CPopupMenuRecorder&) = delete;
    CPopupMenuRecorder& operator=(const CPopupMenuRecorder&) = delete;

    struct SItem {
        std::u16string text;
        UINT id = 0;
        bool checked = false;
        bool greyed = false;
        int depth = 0;
    };

    UINT Track(CMenu& popup, POINT screen) {
        shown.emplace_back();
        at = screen;
        Note(popup, 0);
        const UINT pick = nextPick;
        nextPick = 0;
        return pick;
    }

    const SItem* Find(UINT id) const {
        for (const SItem& item : shown.back()) {
            if (item.id == id)
                return &item;
        }
        return nullptr;
    }

    std::vector<std::vector<SItem>> shown;
    POINT at{};
    UINT nextPick = 0;

private:
    NPlatform::TPopupMenuChooser m_previous;

    void Note(CMenu& menu, int depth) {
        for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
            const UINT state = menu.GetMenuState(static_cast<UINT>(i), MF_BYPOSITION);
            SItem item;
            item.text = menu.GetMenuString(static_cast<UINT>(i), MF_BYPOSITION);
            item.id = menu.GetMenuItemID(i);
            item.checked = (state & MF_CHECKED) != 0;
            item.greyed = (state & (MF_GRAYED | MF_DISABLED)) != 0;
            item.depth = depth;
            shown.back().push_back(item);
            if (CMenu* sub = menu.GetSubMenu(i))
                Note(*sub, depth + 1);
        }
    }
};

#pragma once
// MENU and MENUEX resources: popups, items and separators.
#include "RcModel.h"
#include "TokenCursor.h"

namespace NRc {

class CMenuParser {
public:
    explicit CMenuParser(CTokenCursor& cursor) : m_cursor(cursor) {}

    // The cursor stands after the MENU or MENUEX keyword.
    SMenu Parse(std::uint32_t id, bool extended, const SSourcePos& pos);

private:
    std::vector<SMenuItem> Items(const SSourcePos& opened);
    SMenuItem Item();
    SMenuItem MenuItem();
    SMenuItem Popup(const SSourcePos& pos);
    void ClassicOptions(SMenuItem& item);
    void ExtendedFields(SMenuItem& item, bool popup);
    std::uint32_t CommandId();

    CTokenCursor& m_cursor;
    bool m_extended = false;
};

} // namespace NRc

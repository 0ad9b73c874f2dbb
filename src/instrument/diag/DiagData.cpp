/*
 * Keeps a unit's diagnostic items and carries their changes along two paths: a short timer that
 * tells the observers and a longer one that saves the record. SaveNow serialises the whole record
 * and compares it with m_written, the bytes last read or written, so unchanged data doesn't touch
 * the file. The items must be added before Load, because the stored record is only their bodies in
 * list order, read by the items themselves.
 */
#include "instrument/diag/DiagData.h"

#include "core/storage/SubsetFile.h"
#include "forms/views/DialogFont.h"
#include "platform/window/DeviceContext.h"
#include "platform/window/GdiObjects.h"
#include "platform/window/Menu.h"
#include "platform/window/WinConst.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace {

constexpr UINT kItemMenu = 3567;
constexpr UINT kResetCommand = 3568;

} // namespace

void CDiagData::CDiag::ShowMenu(int x, int y, CWnd* owner) {
    CMenu menu;
    if (!menu.LoadMenu(kItemMenu))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    // The reset entry is greyed here, before the menu opens, from the item's state at this moment.
    popup->EnableMenuItem(kResetCommand, MF_BYCOMMAND | (CanReset() ? MF_ENABLED : MF_GRAYED));
    popup->TrackPopupMenu(TPM_RIGHTBUTTON, x, y, owner);
}

void CDiagData::CDiag::DrawFrame(const RECT& rect, CDC* dc) {
    auto outline = [dc](const RECT& r, COLORREF colour) {
        CPen pen(PS_SOLID, 3, colour);
        CBrush brush(colour);
        CPen* oldPen = dc->SelectObject(&pen);
        CBrush* oldBrush = dc->SelectObject(&brush);
        dc->RoundRect(r.left, r.top, r.right, r.bottom, 17, 17);
        // The old brush and pen go back before the local ones are destroyed, since GDI can't
        // delete an object that is still selected.
        dc->SelectObject(oldBrush);
        dc->SelectObject(oldPen);
    };
    // The grey shape is 2 larger on each side and is drawn first; the white one then covers all
    // but its rim. In the other order the white would vanish.
    outline(RECT{rect.left - 2, rect.top - 2, rect.right + 2, rect.bottom + 2}, RGB(180, 180, 180));
    outline(rect, RGB(255, 255, 255));
}

void CDiagData::CDiag::MakeFont(CFont& font, int weight, int height) {
    // Without a dialog font the structure stays zero apart from weight and height, and the system
    // picks the face.
    LOGFONT logFont{};
    if (CFont* dialog = GetDialogFont())
        dialog->GetLogFont(&logFont);
    logFont.lfWeight = weight;
    logFont.lfHeight = height;
    font.CreateFontIndirect(&logFont);
}

void CDiagData::CDiag::LayoutTitle(const CStr& title, const RECT& tile, CDC* dc, RECT& titleBox,
                                   RECT& valueBox) {
    CFont font;
    MakeFont(font, FW_NORMAL, 12);
    CFont* old = dc->SelectObject(&font);
    // The rectangle starts with no height; DT_CALCRECT draws nothing and moves the bottom down to
    // fit the wrapped title. The font must be the one Draw uses for titles, or the measure is
    // wrong.
    RECT measured{tile.left + 5, tile.top + 60, tile.right - 5, tile.top + 60};
    dc->DrawText(title.Value(), &measured, DT_CALCRECT | DT_WORDBREAK | DT_VCENTER);
    dc->SelectObject(old);
    // A title up to 30 high fits the lower box from 60 to 90. From 31 on it gets the box from 50
    // to 95, and the value box moves up to end at 50.
    if (measured.bottom - measured.top < 31) {
        titleBox = RECT{tile.left + 5, tile.top + 60, tile.right - 5, tile.top + 90};
        valueBox = RECT{tile.left + 5, tile.top + 15, tile.right - 3, tile.top + 60};
        return;
    }
    titleBox = RECT{tile.left + 5, tile.top + 50, tile.right - 5, tile.top + 95};
    valueBox = RECT{tile.left + 5, tile.top + 5, tile.right - 3, tile.top + 50};
}

void CDiagData::CDiag::DrawTextIn(CDC* dc, const CStr& text, const RECT& box, int weight, int height,
                                  COLORREF colour, UINT format) {
    CFont font;
    MakeFont(font, weight, height);
    CFont* oldFont = dc->SelectObject(&font);
    const COLORREF oldColour = dc->SetTextColor(colour);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    RECT r = box;
    dc->DrawText(text.Value(), &r, format);
    dc->SetBkMode(oldMode);
    dc->SetTextColor(oldColour);
    dc->SelectObject(oldFont);
}

void CDiagData::CDiag::NotifyChanged() {
    if (m_owner)
        m_owner->m_notifyTimer.Start(kNotifyDelayMs);
}

CDiagData::CDiagData(const CFileSpec& file, const CStr& unitTitle)
    : m_writeTimer(this, 0), m_unitTitle(unitTitle), m_file(file) {
    m_notifyTimer.SetEventHandler(this);
}

CDiagData::~CDiagData() {
    m_notifyTimer.Stop();
    m_writeTimer.Stop();
    // What changed since the last write is not lost at a normal end.
    if (m_dirty)
        SaveNow();
}

// The returned index is the one the SetItem calls expect. A null item keeps its index but adds no
// bytes to the record, and the position of an item also fixes where its body is stored.
int CDiagData::AddDiag(CDiag* item) {
    if (item)
        item->SetOwner(this);
    m_items.emplace_back(item);
    return static_cast<int>(m_items.size()) - 1;
}

CDiagData::CDiag* CDiagData::GetItem(int index) const {
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_items[static_cast<std::size_t>(index)].get();
}

int CDiagData::GetItemWidth(int index) const {
    const CDiag* item = GetItem(index);
    return item ? item->GetWidth() : 0;
}

int CDiagData::GetItemHeight(int index) const {
    const CDiag* item = GetItem(index);
    return item ? item->GetHeight() : 0;
}

void CDiagData::DrawItem(int index, const RECT& rect, CDC* dc) {
    if (CDiag* item = GetItem(index))
        item->Draw(rect, dc);
}

int CDiagData::ShowItemMenu(int index, int x, int y, CWnd* owner) {
    CDiag* item = GetItem(index);
    // The index is tested here, not the item: a null item within the list is still selected and
    // gives 0, while a negative index gives the count.
    if (index < 0 || index >= GetCount())
        return GetCount();
    // Selected first: the menu's command arrives after the menu has closed.
    m_selected = index;
    if (item)
        item->ShowMenu(x, y, owner);
    return 0;
}

void CDiagData::ResetSelected() {
    CDiag* item = GetItem(m_selected);
    if (!item || !item->Reset(true))
        return;
    // SaveNow returns at once on a record that isn't dirty, so the flag has to be set first.
    m_dirty = true;
    SaveNow();
}

void CDiagData::SetItemBools(int index, const std::vector<bool>& values) {
    if (CDiag* item = GetItem(index))
        item->SetBools(values);
    Changed();
}

void CDiagData::SetItemInts(int index, const std::vector<int>& values) {
    if (CDiag* item = GetItem(index))
        item->SetInts(values);
    Changed();
}

void CDiagData::SetItemReals(int index, const std::vector<double>& values) {
    if (CDiag* item = GetItem(index))
        item->SetReals(values);
    Changed();
}

void CDiagData::Changed() {
    // This timer restarts with each change, so the observers hear once the changes pause for 100
    // ms. The write timer below is left running instead: restarted too, it would never fire while
    // values arrive more often than every 5 seconds.
    m_notifyTimer.Start(kNotifyDelayMs);
    m_dirty = true;
    if (!m_writeTimer.IsArmed())
        m_writeTimer.Start(kWriteDelayMs);
}

void CDiagData::AddObserver(CObserver* observer) {
    if (!observer || std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end())
        return;
    m_observers.push_back(observer);
    // A new observer is called at once, inside AddObserver, so it must be ready to draw before it
    // registers. Registering twice has no effect.
    observer->OnDiagChanged();
}

void CDiagData::RemoveObserver(CObserver* observer) {
    std::erase(m_observers, observer);
}

void CDiagData::OnTimeOut() {
    // A copy: an observer may leave while it is told.
    const std::vector<CObserver*> observers = m_observers;
    // The second look-up skips an observer removed earlier in this round, whose pointer may no
    // longer be valid. One added during the round isn't in the copy, but AddObserver has already
    // told it.
    for (CObserver* observer : observers)
        if (std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end())
            observer->OnDiagChanged();
}

void CDiagData::OnTimerId(int /*id*/) {
    SaveNow();
}

void CDiagData::Clear() {
    for (auto& item : m_items)
        if (item)
            item->Clear();
}

std::size_t CDiagData::GetSize() const {
    // One byte for the record itself, then the items: two analysis counters of 9 bytes give 19.
    std::size_t size = 1;
    for (const auto& item : m_items)
        if (item)
            size += item->GetSize();
    return size;
}

// A failure at a later item leaves the earlier ones already filled; Load then clears them all.
WORD CDiagData::ReadBody(std::istream& is) {
    if (GetVersionByte() != GetVersion())
        return 0;
    for (auto& item : m_items)
        if (item && item->Read(is) == 0)
            return 0;
    return 1;
}

WORD CDiagData::WriteBody(std::ostream& os) {
    for (auto& item : m_items)
        if (item && item->Write(os) == 0)
            return 0;
    return 1;
}

std::string CDiagData::Image() {
    std::ostringstream os;
    Write(os);
    return os.str();
}

void CDiagData::Load() {
    bool read = false;
    std::error_code error;
    const std::string path = m_file.GetLocalPath();
    // With the error code, exists doesn't throw: a path that can't be examined counts as a missing
    // file.
    if (!m_file.GetPath().IsEmpty() && std::filesystem::exists(path, error)) {
        CSubsetFile file(nullptr, m_file, CHubKey{0, m_file.GetPath()}, 3);
        read = file.IsValid() && file.ReadSubset(*this, false) != 0;
    }
    if (!read)
        Clear();
    // Taken from the items just read, so the save below finds equal bytes and writes nothing.
    // After a failed first read m_written is still empty, and the cleared record is written.
    if (read)
        m_written = Image();
    m_dirty = true;
    // A failure here turns writing off for this object; later saves of changed values return false
    // without opening the file.
    if (!SaveNow())
        m_writable = false;
}

bool CDiagData::SaveNow() {
    // A direct call takes the place of the pending timed write.
    m_writeTimer.Stop();
    if (!m_dirty)
        return true;
    const std::string image = Image();
    // Values that changed and then returned to what was stored end here without a write.
    if (image == m_written) {
        m_dirty = false;
        return true;
    }
    // m_dirty stays set on failure, so while the record is writable the next change or the
    // destructor tries again.
    if (!m_writable || !WriteFile())
        return false;
    m_written = image;
    m_dirty = false;
    return true;
}

bool CDiagData::WriteFile() {
    if (m_file.GetPath().IsEmpty())
        return false;
    // The file object is local, so the state file is held only for this one write; success needs
    // both the subset and the commit.
    CSubsetFile file(nullptr, m_file, CHubKey{0, m_file.GetPath()}, 2);
    if (!file.IsValid() || file.IsReadOnly())
        return false;
    return file.WriteSubset(*this) && file.Commit();
}

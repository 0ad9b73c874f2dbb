#pragma once
// A unit's diagnostics record: a list of diagnostic items (service-due counters, the manifold
// outgas rate, mercury temperature statistics, counters) stored as one subset of the unit's state
// file. Observers hear of changes through a short notify timer, so a burst of changes is drawn
// once. The record is written back only when its bytes changed, at most once every few seconds,
// and each write goes through the subset container's crash-safe update; the state file is opened
// only for that moment, because the unit's script log monitors keep their reading positions in
// the same file.
#include "core/runtime/TimeOneShot.h"
#include "core/storage/FileSpec.h"
#include "core/storage/SubsetFileLinks.h"
#include "core/text/Str.h"
#include "platform/window/Geometry.h"

#include <memory>
#include <string>
#include <vector>

class CDC;
class CFont;
class CWnd;

class CDiagData : public CSubsetItem, public CTimeOneShotEvH {
public:
    static constexpr WORD kSubsetType = 1616;
    static constexpr DWORD kNotifyDelayMs = 100;
    // Values arrive with every manual status; the file is not rewritten for each of them.
    static constexpr DWORD kWriteDelayMs = 5000;

    class CObserver {
    public:
        virtual ~CObserver() = default;
        virtual void OnDiagChanged() = 0;
    };

    // One item: its stored body, its tile in the diagnostics window and its reset.
    class CDiag : public CDataContainer {
    public:
        explicit CDiag(CDiagData* owner = nullptr) : m_owner(owner) {}

        virtual int GetWidth() const = 0;
        virtual int GetHeight() const = 0;
        virtual void Draw(const RECT& rect, CDC* dc) = 0;
        virtual void ShowMenu(int x, int y, CWnd* owner);
        virtual void SetBools(const std::vector<bool>& /*values*/) {}
        virtual void SetInts(const std::vector<int>& /*values*/) {}
        virtual void SetReals(const std::vector<double>& /*values*/) {}
        // Asks first when ask is set; true when the item was reset.
        virtual bool Reset(bool /*ask*/) { return false; }
        // Whether the item's reset entry may be chosen now.
        virtual bool CanReset() const { return true; }

        // Starts (or restarts) the owner's notify timer.
        void NotifyChanged();
        void SetOwner(CDiagData* owner) { m_owner = owner; }
        CDiagData* GetOwner() const { return m_owner; }

        // Tile colours and text weights and heights.
        static constexpr COLORREF kValueColour = RGB(0, 0, 179);
        static constexpr COLORREF kOverdueColour = RGB(179, 0, 0);
        // The two rounded outlines every tile has.
        static void DrawFrame(const RECT& rect, CDC* dc);
        // The dialog font at that weight and pixel height, made for one drawing.
        static void MakeFont(CFont& font, int weight, int height);
        // Where a title and its value go in a tile: a title of one line low in the tile, a longer
        // one higher up, with the value above it.
        static void LayoutTitle(const CStr& title, const RECT& tile, CDC* dc, RECT& titleBox, RECT& valueBox);
        // Text in a font and colour of its own; the context is left as it was.
        static void DrawTextIn(CDC* dc, const CStr& text, const RECT& box, int weight, int height,
                               COLORREF colour, UINT format);

    private:
        CDiagData* m_owner;
    };

    // The file is not opened yet: Load does that.
    CDiagData(const CFileSpec& file, const CStr& unitTitle);
    ~CDiagData() override;

    WORD GetSubsetType() const override { return kSubsetType; }

    // Takes ownership; a null item takes its place as well.
    int AddDiag(CDiag* item);
    int GetCount() const { return static_cast<int>(m_items.size()); }
    CDiag* GetItem(int index) const;
    int GetItemWidth(int index) const;
    int GetItemHeight(int index) const;
    void DrawItem(int index, const RECT& rect, CDC* dc);
    // The count when past the end; else shows the item's menu, selects the item and answers 0.
    int ShowItemMenu(int index, int x, int y, CWnd* owner);
    int GetSelected() const { return m_selected; }
    // Resets the selected item (it asks the user) and writes the record at once.
    void ResetSelected();

    // Hand the values to the item when the index names one; then the observers are told and the
    // record is written in any case.
    void SetItemBools(int index, const std::vector<bool>& values);
    void SetItemInts(int index, const std::vector<int>& values);
    void SetItemReals(int index, const std::vector<double>& values);

    void AddObserver(CObserver* observer);
    void RemoveObserver(CObserver* observer);

    const CStr& GetUnitTitle() const { return m_unitTitle; }
    const CFileSpec& GetFile() const { return m_file; }

    // Reads the record from the state file (a record that cannot be read is cleared) and writes it
    // straight back when the file does not hold it as it is; when that write fails, the values
    // live only in memory from then on.
    void Load();
    // Writes the record now when it differs from what the file holds.
    bool SaveNow();
    bool IsWritable() const { return m_writable; }
    bool IsSavePending() const { return m_dirty; }

    void Clear() override;
    std::size_t GetSize() const override;
    void OnTimeOut() override;
    void OnTimerId(int id);

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;
    // Values changed: notify soon and write within the write delay.
    void Changed();

private:
    std::string Image();
    bool WriteFile();

    CTimeOneShot m_notifyTimer;
    CTimeIDOneShot<CDiagData, int> m_writeTimer;
    std::vector<std::unique_ptr<CDiag>> m_items;
    std::vector<CObserver*> m_observers;
    int m_selected = -1;
    CStr m_unitTitle;
    CFileSpec m_file;
    std::string m_written;
    bool m_writable = true;
    bool m_dirty = false;
};

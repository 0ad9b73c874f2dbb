#pragma once
// Makes a unit's log windows: CreateView gives a new CInstLogView on the parent (a view frame)
// for the log, with the category boxes this factory enables. The log's configuration installs a
// factory with boxes 0-2 for view kind 0; a unit installs its own with boxes 0, 1, 2 and 4.
#include "app/instlog/InstLogBase.h"

#include <bitset>
#include <memory>

class CInstLogView;

// A further command of a unit's log windows, offered as button 108 beside the report button when
// a factory holds one: its text is the button's, and a click runs it for the window.
class IInstLogViewCommand {
public:
    virtual ~IInstLogViewCommand() = default;
    virtual CStr GetText() const = 0;
    virtual void Run(CInstLogView& view) = 0;
};
using InstLogViewCommandPtr = std::shared_ptr<IInstLogViewCommand>;

class CInstLogViewFactory : public NInstLog::CViewFactory {
public:
    static constexpr int kBoxCount = 6;

    // Every box off.
    explicit CInstLogViewFactory(NInstLog::UnitConfigPtr unit);

    // Bits outside 0-5 change nothing.
    void EnableCategory(int bit, bool on);
    bool IsCategoryEnabled(int bit) const;
    unsigned GetCategoryBits() const { return static_cast<unsigned>(m_boxes.to_ulong()); }
    // The extra number column of the list and the report; no caller sets it.
    void SetNumberColumn(bool on) { m_numberColumn = on; }
    bool HasNumberColumn() const { return m_numberColumn; }
    // The extra command of the windows made from now on (null: none, the program's own case).
    void SetExtraCommand(InstLogViewCommandPtr command) { m_extraCommand = std::move(command); }
    const InstLogViewCommandPtr& GetExtraCommand() const { return m_extraCommand; }

    // The new window (a CInstLogView), or null when the parent is not a view frame with a window.
    CWnd* CreateView(NInstLog::CInstLogBase* log, CWnd* parent, RECT rectangle) override;

private:
    NInstLog::UnitConfigPtr m_unit;
    std::bitset<kBoxCount> m_boxes;
    bool m_numberColumn = false;
    InstLogViewCommandPtr m_extraCommand;
};

#pragma once
// An object that runs a long-lived state machine and shows its state to service engineers: it
// enters the program-wide debug-state list in its constructor and leaves it in its destructor.
// The list itself belongs to the application shell, which installs it at start-up; items made
// while no list is installed stay unlisted. Kept here, below every subsystem, so that the link
// and the later subsystems can register without reaching up into the shell.
#include "core/text/Str.h"

#include <iosfwd>

class CDebugShowStateItem {
public:
    // What an item registers in; the shell's debug-state list implements it.
    class CList {
    public:
        virtual ~CList() = default;
        virtual void Add(CDebugShowStateItem* item) = 0;
        virtual void Remove(CDebugShowStateItem* item) = 0;
    };

    // Registers when a list is installed (and has room).
    CDebugShowStateItem();
    // Leaves the list, keeping the order of the others.
    virtual ~CDebugShowStateItem();
    CDebugShowStateItem(const CDebugShowStateItem&) = delete;
    CDebugShowStateItem& operator=(const CDebugShowStateItem&) = delete;

    virtual CStr GetDebugName() const = 0;
    virtual void WriteDebugState(std::ostream& os) const = 0;

    // Installs the list (null: none); items already alive are not entered afterwards.
    static void SetList(CList* list);
};

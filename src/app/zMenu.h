#pragma once
// The main menu as the program's command hub: a menu that is also an event server. Every menu
// command of the main frame is published on it as a command event with the command's
// identifier, and every opening of the menu as a menu-update event, so that any part of the
// program can serve its own commands and set the state of its own items.
#include "forms/views/EventServer.h"
#include "platform/window/Menu.h"

// The event kinds of the hub.
enum EMenuHubEvent : DWORD {
    MENU_EVENT_UPDATE = 8,   // identifier 0, published when the menu or one of its popups opens
    MENU_EVENT_COMMAND = 9,  // the command identifier
    MENU_EVENT_MESSAGE = 10, // a window message of the main frame (on the frame's own server)
};

// The bases are destroyed in reverse order: the subscriptions first, then the menu.
class zMenu : public CMenu, public CEventServer {
public:
    zMenu() = default;
    ~zMenu() override = default;

    using CEventServer::Subscribe;
    // A command, or the commands first to last; last 0 for the one command first, first 0 for
    // every command.
    template <class Owner>
    void Subscribe(Owner* owner, INT (Owner::*member)(zEvent*), DWORD first, DWORD last) {
        CEventServer::Subscribe(owner, member, MENU_EVENT_COMMAND, first, last);
    }
    // The menu-update pass; the handler sees identifier 0 and should not claim it.
    template <class Owner> void SubscribeMenuUpdate(Owner* owner, INT (Owner::*member)(zEvent*)) {
        CEventServer::Subscribe(owner, member, MENU_EVENT_UPDATE, 0, 0);
    }

    // Item states by command identifier.
    void EnableCommand(UINT id, bool enable) {
        EnableMenuItem(id, MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED));
    }
    void CheckCommand(UINT id, bool check) {
        CheckMenuItem(id, MF_BYCOMMAND | (check ? MF_CHECKED : MF_UNCHECKED));
    }
};

#pragma once
// The main menu the units put their popups into, and whether the program runs in service mode.
// The shell sets both once its main frame exists; the unit object and the parts below it (its
// windows, its diagnostics items) read them here, so that they need nothing of the unit object.
#include <functional>

class zMenu;

class CUnitMenuHost {
public:
    static void SetMenuHost(zMenu* menu, std::function<bool()> serviceMode);
    static zMenu* GetMenuHost();
    // False until the shell has said how to ask.
    static bool IsServiceMode();
};

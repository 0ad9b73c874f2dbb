#pragma once
// The file subsystem's menu commands on the main menu's event server: each command id is one
// subscription for menu commands, and one subscription serves every menu update pass. The main frame
// derives from it and supplies the check marks, the greying of the restricted mode and the password
// dialog.
#include "core/catalogue/FileSubsystem.h"
#include "forms/views/EventServer.h"

#include <functional>
#include <map>
#include <vector>

class CFileSubsystemCommands : public IFileSubsystemMenu {
public:
    // Event kinds of the main menu.
    static constexpr DWORD kMenuUpdate = 8;
    static constexpr DWORD kMenuCommand = 9;

    explicit CFileSubsystemCommands(CEventServer& menu) : m_menu(menu) {}
    ~CFileSubsystemCommands() override;
    CFileSubsystemCommands(const CFileSubsystemCommands&) = delete;
    CFileSubsystemCommands& operator=(const CFileSubsystemCommands&) = delete;

    void SubscribeCommand(UINT commandId, std::function<void()> handler) override;
    void SubscribeMenuUpdate(std::function<void()> handler) override;

private:
    INT OnCommand(zEvent* event);
    INT OnMenuUpdate(zEvent* event);

    CEventServer& m_menu;
    std::map<UINT, std::function<void()>> m_commands;
    std::vector<std::function<void()>> m_updates;
};

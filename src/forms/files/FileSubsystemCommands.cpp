#include "forms/files/FileSubsystemCommands.h"

CFileSubsystemCommands::~CFileSubsystemCommands() {
    m_menu.Unsubscribe(this, kMenuCommand);
    m_menu.Unsubscribe(this, kMenuUpdate);
}

void CFileSubsystemCommands::SubscribeCommand(UINT commandId, std::function<void()> handler) {
    if (!handler)
        return;
    const bool subscribed = m_commands.count(commandId) != 0;
    m_commands[commandId] = std::move(handler);
    if (!subscribed)
        m_menu.Subscribe(this, &CFileSubsystemCommands::OnCommand, kMenuCommand, commandId, commandId);
}

void CFileSubsystemCommands::SubscribeMenuUpdate(std::function<void()> handler) {
    if (!handler)
        return;
    if (m_updates.empty())
        m_menu.Subscribe(this, &CFileSubsystemCommands::OnMenuUpdate, kMenuUpdate, 0, 0);
    m_updates.push_back(std::move(handler));
}

INT CFileSubsystemCommands::OnCommand(zEvent* event) {
    const auto found = m_commands.find(event->id);
    if (found == m_commands.end())
        return 0;
    // A copy: the handler may subscribe again and replace itself.
    const std::function<void()> handler = found->second;
    handler();
    return 1;
}

// Not claimed, so that the frame's own update handlers and those of other subsystems see the pass too.
INT CFileSubsystemCommands::OnMenuUpdate(zEvent*) {
    const std::vector<std::function<void()>> updates = m_updates;
    for (const auto& update : updates)
        update();
    return 0;
}

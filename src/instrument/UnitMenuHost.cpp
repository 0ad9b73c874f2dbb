/*
 * Holds the menu and the service-mode question for the whole program; IsServiceMode asks afresh on
 * each call and answers false while no question is set.
 */
#include "instrument/UnitMenuHost.h"

#include <utility>

namespace {

zMenu* g_menuHost = nullptr;

std::function<bool()>& ServiceMode() {
    static std::function<bool()> serviceMode;
    return serviceMode;
}

} // namespace

void CUnitMenuHost::SetMenuHost(zMenu* menu, std::function<bool()> serviceMode) {
    g_menuHost = menu;
    ServiceMode() = std::move(serviceMode);
}

zMenu* CUnitMenuHost::GetMenuHost() {
    return g_menuHost;
}

bool CUnitMenuHost::IsServiceMode() {
    return ServiceMode() && ServiceMode()();
}

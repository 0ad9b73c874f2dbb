/*
 * Creates a separate configuration for each slot, so no slot pointer is null after construction.
 */
#include "udr/hgporo/UDRHgPoroState.h"

SUDRHgPoroState::SUDRHgPoroState() : SUDRState(kScriptCapacity) {
    for (auto& config : configs)
        config = std::make_shared<NHgPoro::SUDRConfig>();
}

void SUDRHgPoroState::GetConfigs(TUDRConfigs& out) const {
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = configs[i];
}

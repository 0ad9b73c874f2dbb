/*
 * Each slot starts with its own empty list, so runs can dereference it.
 */
#include "udr/run/UDRState.h"

SUDRState::SUDRState(int scriptCapacity) : scripts(std::make_shared<CUDRScripts>(scriptCapacity)) {
    for (auto& output : outputs)
        output = std::make_shared<TSubReportList>();
}

/*
 * Counts nested busy periods in a holder made on first use. Acquire and release touch the registry
 * only as the count leaves 0 or comes back to it, so the calls must pair up for the entry to go.
 */
#include "app/RunOnceEntry.h"

#include "app/ProgramFile.h"
#include "platform/runtime/RegistryStore.h"
#include "platform/runtime/TextCodec.h"

#include <memory>

namespace {

constexpr const char16_t* kRunOnceKey = u"Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

struct SRunOnceHolder {
    int busyCount = 0;
};

std::unique_ptr<SRunOnceHolder>& HolderSlot() {
    static std::unique_ptr<SRunOnceHolder> holder;
    return holder;
}

SRunOnceHolder& Holder() {
    if (!HolderSlot())
        HolderSlot() = std::make_unique<SRunOnceHolder>();
    return *HolderSlot();
}

} // namespace

void AcquireRunOnceEntry() {
    SRunOnceHolder& holder = Holder();
    if (holder.busyCount == 0)
        WriteRunOnceValue();
    ++holder.busyCount;
}

void ReleaseRunOnceEntry() {
    SRunOnceHolder& holder = Holder();
    // Stops an unmatched release from taking the count to -1, where the next acquire would not see
    // 0 and would skip the write.
    if (holder.busyCount <= 0)
        return;
    if (--holder.busyCount == 0)
        DeleteRunOnceValue();
}

bool IsRunOnceActive() {
    return Holder().busyCount > 0;
}

void DestroyRunOnceHolder() {
    HolderSlot().reset();
}

void WriteRunOnceValue() {
    NPlatform::CRegistryKey key;
    if (!key.Open(kRunOnceKey))
        return;
    const CFileSpec program = GetProgramFileSpec();
    key.SetString(program.GetName().Value(), NPlatform::Utf8ToUtf16(program.GetLocalPath()));
}

void DeleteRunOnceValue() {
    NPlatform::CRegistryKey key;
    if (!key.Open(kRunOnceKey))
        return;
    // The value name must be built as in WriteRunOnceValue, or the entry would stay.
    key.DeleteValue(GetProgramFileSpec().GetName().Value());
}

/*
 * Keeps a list of named scripts, finds them by number and stores them in a stream. Numbers start
 * at 1, and 0 stands for no script in Add, Remove and Find. ReadBody and WriteBody must keep the
 * same field order, and GetSize must follow any change to it.
 */
#include "udr/run/UDRScripts.h"

#include "core/data/ByteStream.h"

#include <algorithm>
#include <cstdint>
#include <istream>
#include <ostream>

void CUDRScripts::Reset() {
    nextId = 1;
    entries.clear();
}

int CUDRScripts::Add(const CStr& name, const CStr& text) {
    if (static_cast<int>(entries.size()) >= capacity)
        return 0;
    // Removing an entry does not lower nextId, so its number is not handed out again until Reset
    // or a read.
    const int id = nextId++;
    entries.push_back({id, name, text, 1});
    return id;
}

bool CUDRScripts::Remove(int id) {
    if (id == 0)
        return false;
    const std::size_t before = entries.size();
    std::erase_if(entries, [id](const SUDRScriptEntry& entry) { return entry.id == id; });
    return entries.size() < before;
}

// The pointer leads into the entry list, so use it before the next change to the list.
const SUDRScriptEntry* CUDRScripts::Find(int id) const {
    if (id == 0)
        return nullptr;
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [id](const SUDRScriptEntry& entry) { return entry.id == id; });
    return found == entries.end() ? nullptr : &*found;
}

CStr CUDRScripts::GetName(int id) const {
    const SUDRScriptEntry* entry = Find(id);
    return entry ? entry->name : CStr();
}

CStr CUDRScripts::GetScriptText(int id) const {
    const SUDRScriptEntry* entry = Find(id);
    return entry ? entry->text : CStr();
}

std::size_t CUDRScripts::GetSize() const {
    // The count and next number take 8 of these 9 bytes; the 8 added per entry are its identifier
    // and flag.
    std::size_t size = 9;
    for (const SUDRScriptEntry& entry : entries)
        size += entry.name.GetStreamSize() + entry.text.GetStreamSize() + 8;
    return size;
}

WORD CUDRScripts::ReadBody(std::istream& is) {
    Reset();
    std::uint32_t count = 0;
    std::int32_t next = 0;
    if (!NStream::Read(is, count) || !NStream::Read(is, next))
        return 0;
    // Each entry takes at least its 4-byte identifier: a count beyond what the stream holds is damage,
    // not a reason to reserve memory for it.
    if (!NStream::CanRead(is, static_cast<std::uint64_t>(count) * 4))
        return 0;
    const bool hasFlag = GetVersionByte() >= 2;
    entries.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        SUDRScriptEntry entry;
        std::int32_t id = 0;
        if (!NStream::Read(is, id))
            return 0;
        entry.id = id;
        entry.name.Read(is);
        entry.text.Read(is);
        if (!is)
            return 0;
        // Streams below version 2 hold no flag, so their entries get 1, as Add gives.
        std::int32_t flag = 1;
        if (hasFlag && !NStream::Read(is, flag))
            return 0;
        entry.flag = flag;
        entries.push_back(std::move(entry));
    }
    // Set last, so only a complete read replaces the 1 left by Reset.
    nextId = next;
    return 1;
}

WORD CUDRScripts::WriteBody(std::ostream& os) {
    bool ok = NStream::Write(os, static_cast<std::uint32_t>(entries.size())) &&
              NStream::Write(os, static_cast<std::int32_t>(nextId));
    for (const SUDRScriptEntry& entry : entries) {
        // After the first failure, the && chain stops all further writes.
        ok = ok && NStream::Write(os, static_cast<std::int32_t>(entry.id)) && entry.name.Write(os) &&
             entry.text.Write(os) && NStream::Write(os, static_cast<std::int32_t>(entry.flag));
    }
    return ok ? 1 : 0;
}

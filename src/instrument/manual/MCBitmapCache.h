#pragma once
// The strip bitmaps of the schematic's widgets, shared by id: each is loaded from the resources
// when it is first drawn and kept while some widget uses its id.
#include "platform/runtime/WinTypes.h"

#include <map>
#include <memory>

class CBitmap;

class CMCBitmapCache {
public:
    // One more user of the id (a new entry holds no bitmap yet).
    static void Acquire(WORD id);
    // One user less; the entry and its bitmap go with the last one.
    static void Release(WORD id);
    // The bitmap, loaded on the first request; empty for an id without entry or without a
    // loadable bitmap.
    static std::shared_ptr<CBitmap> Get(WORD id);
    static WORD GetUserCount(WORD id);

private:
    struct SEntry {
        std::shared_ptr<CBitmap> bitmap;
        WORD users = 0;
        bool tried = false;
    };
    static std::map<WORD, SEntry>& Entries();
};

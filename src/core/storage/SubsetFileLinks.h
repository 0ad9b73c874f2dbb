#pragma once
// What the subset file needs of the layers above it: the change hub through which the users of one
// file coordinate, and the file catalogue that keeps the folders' attribute caches and the default
// files. Both sit higher up and fill these interfaces in; the subset file only calls them.
#include "core/data/DataContainer.h"
#include "core/text/Str.h"

#include <cstdint>
#include <string>

class CBaseMMI; // a client of the hub; the subset file only passes it on
class CFAttrGroup;
class CFileSpec;

// A hub key: {0, full path} for a file, {subset type, full path} for one of its subsets.
struct CHubKey {
    int kind = 0;
    CStr name;

    bool IsEmpty() const { return kind == 0 && name.IsEmpty(); }
    // Kinds equal and names equal code unit for code unit: two paths that only collate alike name
    // two files.
    bool operator==(const CHubKey& other) const {
        return kind == other.kind && name.Value() == other.name.Value();
    }
};

// Whatever is stored as one subset: a data container that knows its 16-bit subset type. The hub's
// file-backed objects (CFileMMI) derive from it, so that a subset file can ask the hub on their behalf.
class CSubsetItem : public CDataContainer {
public:
    virtual WORD GetSubsetType() const = 0;
};

class ISubsetFileHub {
public:
    virtual ~ISubsetFileHub() = default;
    // False when the user holds no entry for the key.
    virtual bool SetStatus(CBaseMMI* user, const CHubKey& key, int status) = 0;
    virtual bool IsRegistered(CBaseMMI* user, const CHubKey& key) = 0;
    // Looks the subset key {type, path} up and, when some client holds it, asks every other holder
    // (not the asker) with a data request {1, 1, 1}. The answer is that of the walk: 0 refused, 1 a
    // holder wrote its current data into `data` (version byte first), 2 nobody holds the key or no
    // holder objects; anything else is passed on as it came.
    virtual int RequestSubsetData(const CSubsetItem& asker, WORD type, const CStr& path,
                                  std::string& data) = 0;
};

class ISubsetFileCatalogue {
public:
    virtual ~ISubsetFileCatalogue() = default;
    // The cache of the file's folder, when the catalogue has or can make one, takes the file's
    // attributes with its last-write time.
    virtual void UpdateAttributeCache(const CFileSpec& spec, const CFAttrGroup& attributes,
                                      std::int64_t lastWriteTime) = 0;
    // Reads the item's subset from the default file of its kind in place of a file that lacks it or
    // cannot give it; 0 when that was not done.
    virtual WORD ReadFromDefaultFile(CSubsetItem& item, WORD type) = 0;
};

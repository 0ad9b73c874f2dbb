#pragma once
// The program-wide registry of DFT model headers that script controls look their model up in.
// It starts empty and this program registers nothing; whatever fills it binds the model files
// through each entry's path.
#include "udr/models/DFTModelSpec.h"

#include <memory>
#include <vector>

class CDFTModelList {
public:
    CDFTModelList() = default;
    CDFTModelList(const CDFTModelList&) = delete;
    CDFTModelList& operator=(const CDFTModelList&) = delete;

    // The one registry of the program, destroyed at exit.
    static CDFTModelList& Instance();

    // The index of the first entry with the same model and identifier, or -1.
    int Find(const CDFTModelSpecBase& header) const;

    int GetCount() const { return static_cast<int>(m_entries.size()); }
    const CDFTModelSpec& GetEntry(int index) const { return *m_entries[static_cast<std::size_t>(index)]; }
    void Add(std::unique_ptr<CDFTModelSpec> entry);

private:
    std::vector<std::unique_ptr<CDFTModelSpec>> m_entries;
};

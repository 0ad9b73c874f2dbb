#pragma once
// A DFT model header as a stored record: the choice of model that a script control keeps, and the
// entries of the program's model registry.
#include "core/data/DataContainer.h"
#include "udr/models/DFTModelSpecBase.h"

class CDFTModelSpecEdit;

class CDFTModelSpec : public CDataContainer, public CDFTModelSpecBase {
public:
    CDFTModelSpec() = default;
    explicit CDFTModelSpec(const CDFTModelSpecBase& header) : CDFTModelSpecBase(header) {}
    // A copy is edited by no editor.
    CDFTModelSpec(const CDFTModelSpec& other) : CDataContainer(other), CDFTModelSpecBase(other) {}
    CDFTModelSpec& operator=(const CDFTModelSpecBase& header);
    CDFTModelSpec& operator=(const CDFTModelSpec& other);
    ~CDFTModelSpec() override = default;

    // The record's stream; the header's own Read and Write take the version from it.
    using CDataContainer::Read;
    using CDataContainer::Write;

    void Clear() override { CDFTModelSpecBase::Clear(); }
    // The version byte and the header in its string form.
    std::size_t GetSize() const override { return 1 + GetStreamSize(); }
    BYTE GetVersion() const override { return 2; }

    // The selection editor that edits this spec; no window of this program makes one.
    CDFTModelSpecEdit* GetEditor() const { return m_editor; }

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;

private:
    CDFTModelSpecEdit* m_editor = nullptr;
};

#pragma once
// A DFT model read from its model file: a version byte, the model header, rho min, the pressures,
// the pore widths and the kernel (little-endian). A file that does not open, ends early or whose
// kernel does not match its two arrays gives a model that is not valid, whose data no caller
// uses.
#include "core/text/Str.h"
#include "udr/models/DFTModelBase.h"
#include "udr/models/DFTModelSpecBase.h"

#include <iosfwd>

class CDFTModel : public CDFTModelBase {
public:
    // Reads the file at path, which is only opened for reading.
    explicit CDFTModel(const CStr& path);
    ~CDFTModel() override = default;

    int GetModelNumber() const override { return m_header.GetModelNumber(); }
    int GetGeometry() const override { return m_header.GetGeometry(); }
    bool IsValid() const override { return !m_invalid; }

    double GetRhoMin() const { return m_rhoMin; }
    const CDFTModelSpecBase& GetHeader() const { return m_header; }

private:
    bool ReadModel(std::istream& is);

    bool m_invalid = true;
    double m_rhoMin = 0;
    CDFTModelSpecBase m_header;
};

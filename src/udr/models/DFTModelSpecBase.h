#pragma once
// The header of a DFT model: which model it is (number, kind, pore geometry), for which gas and
// bath temperature, under which identifier, and where its model file lies. Model files and the
// stored model choice of a script control both carry it.
#include "core/text/Str.h"

#include <cstddef>
#include <iosfwd>

class CDFTModelSpecBase {
public:
    CDFTModelSpecBase() = default;
    CDFTModelSpecBase(const CDFTModelSpecBase&) = default;
    // Every field but the status, which belongs to the entry being assigned to.
    CDFTModelSpecBase& operator=(const CDFTModelSpecBase& other);
    ~CDFTModelSpecBase() = default;

    // Numbers, bath temperature, status and the valid flag to 0, the texts emptied; the file path
    // stays.
    void Clear();
    void Set(int modelNumber, int kind, int geometry, double bathTemperature, const CStr& gas,
             const CStr& identifier);

    // Same model number, kind and geometry.
    bool SameModel(const CDFTModelSpecBase& other) const;
    // SameModel, and identifiers equal ignoring case.
    bool SameModelAndIdentifier(const CDFTModelSpecBase& other) const;
    bool SameGas(const CStr& gas) const;
    // Within 2 degrees of t, both bounds excluded.
    bool NearBathTemperature(double t) const;

    // The header fields as a model file or a stored choice of the given version holds them:
    // version 1 with fixed 8-bit texts of 4, 40, 40 and 128 bytes, later versions with the four
    // texts in the string stream form. The result is also the header's valid flag; a failed
    // read leaves the header cleared.
    bool Read(std::istream& is, int version);
    // Always the string form.
    bool Write(std::ostream& os) const;
    // Bytes Write produces.
    std::size_t GetStreamSize() const;

    int GetModelNumber() const { return m_modelNumber; }
    int GetKind() const { return m_kind; }
    int GetGeometry() const { return m_geometry; }
    const CStr& GetGas() const { return m_gas; }
    const CStr& GetIdentifier() const { return m_identifier; }
    const CStr& GetText3() const { return m_text3; }
    const CStr& GetText4() const { return m_text4; }
    double GetBathTemperature() const { return m_bathTemperature; }
    int GetStatus() const { return m_status; }
    const CStr& GetFilePath() const { return m_filePath; }
    bool IsHeaderValid() const { return m_headerValid; }

    // What the status and the path of a registry entry mean is up to whatever fills the registry.
    void SetStatus(int status) { m_status = status; }
    void SetFilePath(const CStr& path) { m_filePath = path; }

private:
    int m_modelNumber = 0;
    // 0 for a DFT model, 1 for any other kind.
    int m_kind = 0;
    // 0 for slit pores, 1 for any other geometry.
    int m_geometry = 0;
    CStr m_gas;
    CStr m_identifier;
    CStr m_text3;
    CStr m_text4;
    double m_bathTemperature = 0;
    int m_status = 0;
    CStr m_filePath;
    bool m_headerValid = false;
};

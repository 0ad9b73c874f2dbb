#pragma once
// The description of one gas as the gas-sorption report types and their stoichiometry sets keep
// it: name and formula, the mass-flow controller's gas constant, the hard-sphere diameter, the
// manifold pressure, the active gas concentration and the gas's compressibility data. Its stream
// marks itself (0xE0 and a version byte); descriptions of the oldest programs hold only a fixed
// 8-bit name and formula.
#include "core/data/DataContainer.h"
#include "core/text/Str.h"
#include "core/units/GasDescriptors.h"
#include "udr/models/CompressibilityDataContainer.h"

#include <cstddef>

class GasDescription : public CBaseDataContainer {
public:
    static constexpr BYTE kMarker = 0xE0;
    static constexpr BYTE kVersion = 6;

    GasDescription() = default;
    // Copies hold compressibility data of their own.
    GasDescription(const GasDescription&) = default;
    GasDescription& operator=(const GasDescription&) = default;
    ~GasDescription() override = default;

    // Texts emptied, values at their defaults, compressibility cleared; the hard-sphere diameter
    // keeps its value.
    void Clear() override;
    std::size_t GetSize() const override;
    virtual DActiveGasPctConc GetActiveGasConcentration() const { return m_activeGasConcentration; }

    const CStr& GetName() const { return m_name; }
    const CStr& GetFormula() const { return m_formula; }
    const DMFCGasConstant& GetGasConstant() const { return m_gasConstant; }
    const DHardSphereDiameter& GetHardSphereDiameter() const { return m_hardSphereDiameter; }
    const DManifoldPress& GetManifoldPressure() const { return m_manifoldPressure; }
    WORD GetFlags() const { return m_flags; }
    const CStr& GetText3() const { return m_text3; }
    const CStr& GetText4() const { return m_text4; }
    const CCompressibilityDataContainer& GetCompressibilityData() const { return m_compressibility; }
    CCompressibilityDataContainer& GetCompressibilityData() { return m_compressibility; }

    void SetName(const CStr& name) { m_name = name; }
    void SetFormula(const CStr& formula) { m_formula = formula; }
    void SetGasConstant(double value) { m_gasConstant.SetValue(value); }
    void SetHardSphereDiameter(double value) { m_hardSphereDiameter.SetValue(value); }
    void SetManifoldPressure(double value) { m_manifoldPressure.SetValue(value); }
    void SetActiveGasConcentration(double value) { m_activeGasConcentration.SetValue(value); }

protected:
    // Clears the description first; items beyond the stored version keep their cleared values.
    // Nothing of a failed read is kept, so the protocol's Clear leaves the hard-sphere diameter
    // as it was before.
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;

private:
    bool ReadMarked(std::istream& is);
    bool ReadLegacy(std::istream& is);

    CStr m_name;
    CStr m_formula;
    DMFCGasConstant m_gasConstant;
    DHardSphereDiameter m_hardSphereDiameter;
    DManifoldPress m_manifoldPressure;
    WORD m_flags = 0;
    // Percent.
    DActiveGasPctConc m_activeGasConcentration;
    CStr m_text3;
    CStr m_text4;
    CCompressibilityDataContainer m_compressibility;
};

#pragma once
// The data of a DFT model that a script receives: the pressures of the kernel's rows, the pore
// widths of its columns and the kernel itself, besides a work array of one value per pressure.
#include "udr/models/DoubleArray.h"
#include "udr/models/DoubleMatrix.h"

class CDFTModelBase {
public:
    virtual ~CDFTModelBase() = default;

    virtual int GetModelNumber() const = 0;
    virtual int GetGeometry() const = 0;
    virtual bool IsValid() const = 0;

    const CDoubleArray& GetPressures() const { return m_pressures; }
    const CDoubleArray& GetWorkValues() const { return m_workValues; }
    const CDoubleArray& GetWidths() const { return m_widths; }
    // One row per pressure, one column per width.
    const CDoubleMatrix& GetKernel() const { return m_kernel; }

protected:
    CDFTModelBase() = default;
    CDFTModelBase(const CDFTModelBase&) = default;
    CDFTModelBase& operator=(const CDFTModelBase&) = default;

    CDoubleArray m_pressures;
    CDoubleArray m_workValues;
    CDoubleArray m_widths;
    CDoubleMatrix m_kernel;
};

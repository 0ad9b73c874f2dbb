#pragma once
// A point of two doubles, kept in point tables by the prepared data, the control charts and the
// spline interpolator.
#include "core/data/DataContainer.h"

class CMMPoint : public CBaseDataContainer {
public:
    CMMPoint() = default;
    CMMPoint(double x, double y) : m_x(x), m_y(y) {}
    CMMPoint(const CMMPoint& other) = default;
    CMMPoint& operator=(const CMMPoint& other) = default;
    ~CMMPoint() override = default;

    void Clear() override { m_x = m_y = 0; }
    // A u16 and the two doubles.
    std::size_t GetSize() const override { return 18; }

    double GetX() const { return m_x; }
    double GetY() const { return m_y; }
    void Set(double x, double y) {
        m_x = x;
        m_y = y;
    }
    // x for an even index, y for an odd one: the spline picks its abscissa and ordinate this way.
    double* GetCoordinate(int index);
    const double* GetCoordinate(int index) const;
    CMMPoint Difference(const CMMPoint& other) const { return CMMPoint(m_x - other.m_x, m_y - other.m_y); }

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;

private:
    double m_x = 0;
    double m_y = 0;
};

#pragma once
// The page of the mercury properties: contact angles, surface tension, the density (fixed or from
// the density table at the recorded temperature, on families that record it) and the
// compressibility coefficients.
#include "forms/editors/MMIEditor.h"

class CMercuryDensityGrid;
class CMercuryProperties;
struct zEvent;

// The file-family option that says the family records the mercury temperature.
inline constexpr int kMercuryTableOption = 5120;

// 19011 (with the density table) when the option is on, 19019 otherwise.
UINT SelectMercuryTemplate(bool tableOption);

class CMercuryEditor : public CMMIEditor {
public:
    static constexpr UINT kTableTemplate = 19011;
    static constexpr UINT kPlainTemplate = 19019;

    CMercuryEditor(UINT templateId, CMercuryProperties* mercury, CContainer* container, Hub* hub,
                   const CFileSpec& spec);

    void RefreshAll() override;
    // The density field while the source is the fixed density, the grid while it is the table.
    void UpdateEnables();
    CMercuryDensityGrid* GetGrid() const { return m_grid; }

private:
    INT OnSourceChanged(zEvent* event);
    INT OnAngleCommitted(zEvent* event);

    CMercuryProperties* m_mercury;
    CMercuryDensityGrid* m_grid = nullptr;
};

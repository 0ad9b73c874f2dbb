#pragma once
// The default look of the n-th curve of a graph: a colour from a 16-entry palette, a marker from
// the nine, and a paler shade of the colour for curves that belong to a group.
#include "platform/runtime/WinTypes.h"
#include "platform/window/Geometry.h"

class CRSGraphCurveData;

COLORREF GetCurvePaletteColor(int index);
BYTE DefaultMarkerForIndex(int index);
// Moves each channel towards the grey of the colour's mean by the factor (1 keeps the colour).
COLORREF AdjustColorSaturation(COLORREF colour, float factor);
// Marker and colour of the index (paler with each shade), the graph type, a solid line, shown.
void ApplyDefaultCurveStyle(CRSGraphCurveData* curve, BYTE graphType, int index, int shade);

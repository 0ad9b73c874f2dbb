#pragma once
// The schematics of the instrument as character layouts: rows of 8 x 8 pixel cells in which a
// letter stands for a widget (with its number or variant after it) and blanks and minus signs
// only keep the grid. One layout per group of model codes:
//   A (codes 0, 2): two LP port chambers;
//   B (1, 3): four port chambers and symbol Y;
//   C (4, 6): as A with the temperature box M1, symbol Q and valve V9;
//   D (any other code): as B with M1, Q and V9.
namespace NSchematicLayouts {

enum ELayout { LAYOUT_A, LAYOUT_B, LAYOUT_C, LAYOUT_D };

constexpr int kCellSize = 8;
constexpr int kColumns = 84;

// Rows ended by a null entry.
const char* const* GetLayout(ELayout layout);
ELayout LayoutForModel(int modelCode);

} // namespace NSchematicLayouts

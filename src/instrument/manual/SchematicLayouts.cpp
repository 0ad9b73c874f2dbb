/*
 * Holds the schematics as text and chooses one by model code. Each layout is a null-ended list of
 * pointers to row strings, and rows that layouts have in common are stored once and pointed to
 * several times, so editing a row changes every layout that lists it. LayoutForModel turns a code
 * into a layout name and GetLayout turns that into the list, which the view hands to its builder.
 * All of it is constant data with static lifetime, so callers neither free nor copy it.
 */
#include "instrument/manual/SchematicLayouts.h"

namespace NSchematicLayouts {

namespace {

// The distinct rows of the four layouts, 84 cells each.
constexpr const char* kRow00 =
    "                                                                                    ";
// Position is meaning here: 'k' is in column 30 and 'v' in column 42, or 336 pixels from the left
// at 8 pixels a cell. Adding or dropping one character would shift everything after it by 8
// pixels, so an edit has to keep the row at 84 cells.
constexpr const char* kRow01 =
    "                              kr~~~~~~~~~~v----                                     ";
// The digit after a capital letter is the number FindWidget is given, here valve 8. The minus
// signs to its right and in the next two rows keep a block of 4 by 3 cells free for it.
constexpr const char* kRow02 =
    "                             V8--         -----                                     ";
constexpr const char* kRow03 =
    "                             ----            |        X1----                        ";
constexpr const char* kRow04 =
    "                   T1------- ----            |        -    -                        ";
// The 'l' after 'k' is its variant, not a widget of its own. The same holds for the letter after
// 'e' and 't', which is why 'l', 'u' and 'd' have no prototypes.
constexpr const char* kRow05 =
    "                     -     -kl|              |        -    -                        ";
constexpr const char* kRow06 =
    "                     -     -|-|              |        -    -                        ";
constexpr const char* kRow07 =
    "                     -------|-|     S1--     |        -    -                        ";
// "tl" in column 45 sits on the vertical run of '|' in that column and joins it to the pipe coming
// from the left. Moving either by one column would break the line.
constexpr const char* kRow08 =
    "                   T2-------|-|  kr~-  -td~`-tl       -    -                        ";
constexpr const char* kRow09 =
    "                     -     -tl|  |  ----|    |        -    -                        ";
// V1, V4 and V3 start in columns 32, 39 and 44. The pairs of '`' and minus sign from column 60 are
// tiles two cells wide, and four of them reach the corner "kl" in column 68.
constexpr const char* kRow10 =
    "                     -     -|-| V1--   V4-- V3--      -    -`-`-`-`-kl              ";
constexpr const char* kRow11 =
    "                     -------|-| ----   ---- ----      ------        |-              ";
// "td" in columns 6 and 25 branches downwards, so the next row has a '|' in exactly those columns.
constexpr const char* kRow12 =
    "  kr`-td`-`-`-`-`-`-`-`-~td~tl| ----   ---- ----                    |-              ";
constexpr const char* kRow13 =
    "  |-  |-                 |- |-tr~tl     |    |                      |-              ";
// '/' stands for a vertical run of four cells: the one in column 33 has minus signs below it for
// three rows, and the next '/' in that column follows in the fourth.
constexpr const char* kRow14 =
    " C1--C2-            -G1---- P1-- /      |    |                      |-              ";
constexpr const char* kRow15 =
    " -  --              --    - -  - -      |    |            T3        |-              ";
constexpr const char* kRow16 =
    " -  --              --    - -  - -  B1--|-   |                     ~tu`-`-`-`-~kl   ";
constexpr const char* kRow17 =
    " -----              ------- ---- -  ----el   |                                 /-   ";
constexpr const char* kRow18 =
    "  |-  |-             |-|-        /  ----     |                                 --   ";
constexpr const char* kRow19 =
    "  ertdtu`-`-`-`-`-`-~el|-        -  ----     |                                 --   ";
constexpr const char* kRow20 =
    "    |-                 |-        -  ----     |                                 --   ";
constexpr const char* kRow21 =
    "    |-                 |-        -  ----     |                               N1---- ";
constexpr const char* kRow22 =
    "    |-        kr~`-`-`-el        |           |                               -    - ";
constexpr const char* kRow23 =
    "   V6 -      V5 -          I7-- V2--         |                               -    - ";
// V6, V5 and V2 are in this row beside I7, the three-way valve, which takes number 7 in the valve
// numbering.
constexpr const char* kRow24 =
    "   -- -      -- -          -  - ----         |                               -    - ";
constexpr const char* kRow25 =
    "   ----      ----          -  - ----         |                               -    - ";
constexpr const char* kRow26 =
    "    |-        |-      kr`-~-  -`~tu`-`-td`-`-el           kr`-`-`-`-`-`-`-`-~-    - ";
constexpr const char* kRow27 =
    "    |-        |-      |-   ----   A1-------               |-                 -    - ";
// The warning D1 starts in column 26. In layout A this is row 31 counted from 0, which puts its
// corner at pixel 208, 248.
constexpr const char* kRow28 =
    "    /-        /-  R1----  D1----  ---------           U1--------             -    - ";
constexpr const char* kRow29 =
    "    --        --  ------  ------  ---------           -        -             -    - ";
constexpr const char* kRow30 =
    "    --        --  ------  ------  ---------           -        -kl           -    - ";
constexpr const char* kRow31 =
    "    --        --  ------  ------  ---------           -        -er`-`-`-`-`-~-    - ";
constexpr const char* kRow32 =
    "    er`-`-`-`-tu`-el                                  ----------             ------ ";
// From here to kRow62 are the rows of the four-chamber schematic that differ from the ones above.
// Y2 takes columns 76 to 81, which are blank in kRow03.
constexpr const char* kRow33 =
    "                             ----            |        X1----                Y2----  ";
constexpr const char* kRow34 =
    "                   T1------- ----            |        -    -                -    -  ";
constexpr const char* kRow35 =
    "                     -     -kl|              |        -    -                -    -  ";
constexpr const char* kRow36 =
    "                     -     -|-|              |        -    -                -    -  ";
constexpr const char* kRow37 =
    "                     -------|-|     S1--     |        -    -                -    -  ";
constexpr const char* kRow38 =
    "                   T2-------|-|  kr~-  -td~`-tl       -    -                -    -  ";
constexpr const char* kRow39 =
    "                     -     -tl|  |  ----|    |        -    -                -    -  ";
// Where kRow10 ends in the corner "kl" at column 68, this row has the branch "td", and the pipe
// runs on to the box of Y2 at column 76.
constexpr const char* kRow40 =
    "                     -     -|-| V1--   V4-- V3--      -    -`-`-`-`-td`-`-`--    -  ";
constexpr const char* kRow41 =
    "                     -------|-| ----   ---- ----      ------        |-      ------  ";
// The four "td" in columns 6, 12, 16 and 23 lead down to the pipes in the next row.
constexpr const char* kRow42 =
    "  kr`-td`-`-td`-td`-`-~td`-~tl| ----   ---- ----                    |-              ";
constexpr const char* kRow43 =
    "  |-  |-    |-  |-     |-   |-tr~tl     |    |                      |-              ";
// Chambers C1 to C4 start in columns 1, 5, 11 and 15. To make room G1 moves from column 21 to 19,
// while P1 stays in column 28.
constexpr const char* kRow44 =
    " C1--C2----C3--C4--G1----   P1-- /      |    |                      |-              ";
constexpr const char* kRow45 =
    " -  --  -  -  --  --    -   -  - -      |    |            T3        |-              ";
constexpr const char* kRow46 =
    " -  --  -  -  --  --    -   -  - -  B1--|-   |                     ~tu`-`-`-`-~kl   ";
constexpr const char* kRow47 =
    " --------  --------------   ---- -  ----el   |                                 /-   ";
constexpr const char* kRow48 =
    "  |-  |-    |-  |- |-|-          /  ----     |                                 --   ";
constexpr const char* kRow49 =
    "  ertdtu`-`-tu`-tu~el|-          -  ----     |                                 --   ";
constexpr const char* kRow50 =
    "    |-               |-          -  ----     |                                 --   ";
constexpr const char* kRow51 =
    "    |-               |-          -  ----     |                               N1---- ";
constexpr const char* kRow52 =
    "    |-      kr~`-`-`-el          |           |                               -    - ";
// V5 is in column 11 here and in column 13 in kRow23, so the pipes above and below it are shifted
// too.
constexpr const char* kRow53 =
    "   V6 -    V5 -            I7-- V2--         |                               -    - ";
constexpr const char* kRow54 =
    "   -- -    -- -            -  - ----         |                               -    - ";
constexpr const char* kRow55 =
    "   ----    ----            -  - ----         |                               -    - ";
constexpr const char* kRow56 =
    "    |-      |-      kr`-`-~-  -`~tu`-`-td`-`-el           kr`-`-`-`-`-`-`-`-~-    - ";
constexpr const char* kRow57 =
    "    |-      |-      |-     ----   A1-------               |-                 -    - ";
constexpr const char* kRow58 =
    "    /-      /-  R1----  D1----    ---------           U1--------             -    - ";
constexpr const char* kRow59 =
    "    --      --  ------  ------    ---------           -        -             -    - ";
constexpr const char* kRow60 =
    "    --      --  ------  ------    ---------           -        -kl           -    - ";
constexpr const char* kRow61 =
    "    --      --  ------  ------    ---------           -        -er`-`-`-`-`-~-    - ";
constexpr const char* kRow62 =
    "    er`-`-`-tu`-el                                    ----------             ------ ";
// M1 starts in column 19, the same column as T1 and T2 further down.
constexpr const char* kRow63 =
    "                   M1                                                               ";
// From here to kRow68 each row is its two-chamber counterpart with Q1 or the block of V9 added in
// columns 7 to 10, or with the pipe that joins them.
constexpr const char* kRow64 =
    "       Q1            -------|-|     S1--     |        -    -                        ";
constexpr const char* kRow65 =
    "       V9--          -     -tl|  |  ----|    |        -    -                        ";
constexpr const char* kRow66 =
    "       ----          -     -|-| V1--   V4-- V3--      -    -`-`-`-`-kl              ";
constexpr const char* kRow67 =
    "       ----          -------|-| ----   ---- ----      ------        |-              ";
// Differs from kRow12 in columns 8 and 9 alone, where "tu" replaces a straight piece to meet V9
// from below.
constexpr const char* kRow68 =
    "  kr`-tdtu`-`-`-`-`-`-`-~td~tl| ----   ---- ----                    |-              ";
// The same additions for the four-chamber rows, again in columns 7 to 10.
constexpr const char* kRow69 =
    "       Q1            -------|-|     S1--     |        -    -                -    -  ";
constexpr const char* kRow70 =
    "       V9--          -     -tl|  |  ----|    |        -    -                -    -  ";
constexpr const char* kRow71 =
    "       ----          -     -|-| V1--   V4-- V3--      -    -`-`-`-`-td`-`-`--    -  ";
constexpr const char* kRow72 =
    "       ----          -------|-| ----   ---- ----      ------        |-      ------  ";
// Columns 8 and 9 hold "tu" here, as in kRow68; the rest equals kRow42.
constexpr const char* kRow73 =
    "  kr`-tdtu`-td`-td`-`-~td`-~tl| ----   ---- ----                    |-              ";

// This has 36 rows, so the schematic is 288 pixels high and 672 wide. The null is what ends it, as
// no row count is passed along.
constexpr const char* kLayoutA[] = {
    kRow00, kRow00, kRow00, kRow00, kRow01, kRow02, kRow03, kRow04, kRow05, kRow06, kRow07, kRow08, kRow09,
    kRow10, kRow11, kRow12, kRow13, kRow14, kRow15, kRow16, kRow17, kRow18, kRow19, kRow20, kRow21, kRow22,
    kRow23, kRow24, kRow25, kRow26, kRow27, kRow28, kRow29, kRow30, kRow31, kRow32, nullptr};
// Three blank rows at the top instead of four make this 35 rows, so what it shares with layout A
// sits 8 pixels higher.
constexpr const char* kLayoutB[] = {kRow00, kRow00, kRow00, kRow01, kRow02, kRow33, kRow34, kRow35, kRow36,
                                    kRow37, kRow38, kRow39, kRow40, kRow41, kRow42, kRow43, kRow44, kRow45,
                                    kRow46, kRow47, kRow48, kRow49, kRow50, kRow51, kRow52, kRow53, kRow54,
                                    kRow55, kRow56, kRow57, kRow58, kRow59, kRow60, kRow61, kRow62, nullptr};
// Equals layout A except in six rows: kRow63 replaces a blank one, and kRow64 to kRow68 replace
// kRow07, kRow09, kRow10, kRow11 and kRow12. A change to one of those has to be made in its
// counterpart as well.
constexpr const char* kLayoutC[] = {
    kRow00, kRow63, kRow00, kRow00, kRow01, kRow02, kRow03, kRow04, kRow05, kRow06, kRow64, kRow08, kRow65,
    kRow66, kRow67, kRow68, kRow13, kRow14, kRow15, kRow16, kRow17, kRow18, kRow19, kRow20, kRow21, kRow22,
    kRow23, kRow24, kRow25, kRow26, kRow27, kRow28, kRow29, kRow30, kRow31, kRow32, nullptr};
// Relates to layout B as C does to A: kRow63, and kRow69 to kRow73 in place of kRow37, kRow39,
// kRow40, kRow41 and kRow42.
constexpr const char* kLayoutD[] = {kRow00, kRow63, kRow00, kRow01, kRow02, kRow33, kRow34, kRow35, kRow36,
                                    kRow69, kRow38, kRow70, kRow71, kRow72, kRow73, kRow43, kRow44, kRow45,
                                    kRow46, kRow47, kRow48, kRow49, kRow50, kRow51, kRow52, kRow53, kRow54,
                                    kRow55, kRow56, kRow57, kRow58, kRow59, kRow60, kRow61, kRow62, nullptr};

} // namespace

const char* const* GetLayout(ELayout layout) {
    switch (layout) {
    case LAYOUT_A:
        return kLayoutA;
    case LAYOUT_B:
        return kLayoutB;
    case LAYOUT_C:
        return kLayoutC;
    // Takes LAYOUT_D and any value outside the enumeration, so the result is not null.
    default:
        return kLayoutD;
    }
}

// Up to code 7 the even codes get the two-chamber layouts and the odd ones the four-chamber
// layouts, with 5 and 7 reaching D through the default. The pattern stops there: 8 and negative
// codes also give D.
ELayout LayoutForModel(int modelCode) {
    switch (modelCode) {
    case 0:
    case 2:
        return LAYOUT_A;
    case 1:
    case 3:
        return LAYOUT_B;
    case 4:
    case 6:
        return LAYOUT_C;
    default:
        return LAYOUT_D;
    }
}

} // namespace NSchematicLayouts

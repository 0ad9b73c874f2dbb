// The unit family table from type id 150 on (the square-root pressure family, whose records are
// completed at start-up, lives with the tables it is completed from).
// Records: code, label id style 0, label id style 1, reserved, scale, offset.
#include "core/units/UnitFamilies.h"

// Writes the constructor and the accessor of one family. The local static is built on the first
// call to Instance, and C++ makes concurrent first callers wait until it is complete. The tables
// handed over are constexpr with static storage, so an early call from another source file's
// initialiser cannot meet an unfilled table, and a pointer to one stays valid for the whole
// process. Type id, key and flags are plain arguments: the compiler does not check that they fit
// the table.
#define HGPORO_DEFINE_UNIT_FAMILY(Name, typeId, records, iniKey, labelShown, singleUnit)                     \
    Name::Name() : CUnitsType(typeId, records, iniKey, labelShown, singleUnit) {}                            \
    const Name& Name::Instance() {                                                                           \
        static const Name instance;                                                                          \
        return instance;                                                                                     \
    }

namespace {

// Closes each table below. The family macro passes no record count, so a table without this last
// record would give a reader nothing to stop at. Array sizes are deduced, so a new unit needs only
// its own line placed before this record. It is constexpr because the constexpr tables copy it.
constexpr UnitTableRecord kEndRecord{UNIT_CODE_END, kNoUnitLabelId, kNoUnitLabelId, 0, 1.0, 0.0};

} // namespace

// Records need not be sorted by code: 59 comes before 58 here. Both have scale 1.0 and offset 0.0,
// so the two units differ in code and labels but not in scaling.
constexpr UnitTableRecord kLengthVolumeRecords[] = {
    {59, 1225, 1226, 0, 1.0, 0.0},
    {58, 1227, 1228, 0, 1.0, 0.0},
    kEndRecord,
};
// The key is the class name without _T. The other keyed families in this file follow the same
// pattern, and no two of them share a key.
HGPORO_DEFINE_UNIT_FAMILY(LengthVolume_T, 150, kLengthVolumeRecords, u"LengthVolume", 1, 0)

constexpr UnitTableRecord kVolumeAbsoluteRecords[] = {
    {60, 1229, 1230, 0, 1.0, 0.0},
    {61, 1231, 1232, 0, 1.0, 0.0},
    kEndRecord,
};
HGPORO_DEFINE_UNIT_FAMILY(VolumeAbsolute_T, 151, kVolumeAbsoluteRecords, u"VolumeAbsolute", 1, 0)

constexpr UnitTableRecord kVolumeSpecificRecords[] = {
    {62, 1233, 1234, 0, 1.0, 0.0},
    {63, 1235, 1236, 0, 10.0, 0.0},
    {64, 1237, 1238, 0, 100.0, 0.0},
    {65, 1239, 1240, 0, 1000.0, 0.0},
    kEndRecord,
};
HGPORO_DEFINE_UNIT_FAMILY(VolumeSpecific_T, 152, kVolumeSpecificRecords, u"VolumeSpecific", 1, 0)

constexpr UnitTableRecord kAreaRecords[] = {
    {UNIT_CODE_SINGLE, 1080, 1079, 0, 1.0, 0.0},
    kEndRecord,
};
// In a single-unit family three things go together: one record with UNIT_CODE_SINGLE, a null key
// and singleUnit set to 1. Adding a second unit means revisiting all three. Position, not size,
// ties a label id to its style: 1080 is style 0 and 1079 is style 1.
HGPORO_DEFINE_UNIT_FAMILY(Area_T, 154, kAreaRecords, nullptr, 1, 1)

constexpr UnitTableRecord kConductivityRecords[] = {
    {UNIT_CODE_SINGLE, 1243, 1243, 0, 1.0, 0.0},
    kEndRecord,
};
// Both styles use label id 1243, so the label is the same in either style. TubeDiameter_T and
// AtomicArea_T do likewise with their own ids.
HGPORO_DEFINE_UNIT_FAMILY(Conductivity_T, 155, kConductivityRecords, nullptr, 1, 1)

constexpr UnitTableRecord kGaugePressureRecords[] = {
    {12, 1256, 1257, 0, 1.0, 0.0},
    {21, 1258, 1259, 0, 6.8947332607512255, 0.0},
    kEndRecord,
};
HGPORO_DEFINE_UNIT_FAMILY(GaugePressure_T, 156, kGaugePressureRecords, u"GaugePressure", 1, 0)

constexpr UnitTableRecord kLengthcmRecords[] = {
    {47, 1260, 1261, 0, 1.0, 0.0},
    {48, 1266, 1267, 0, 0.39370078740157477, 0.0},
    kEndRecord,
};
HGPORO_DEFINE_UNIT_FAMILY(Length_cm_T, 157, kLengthcmRecords, u"Length_cm", 1, 0)

constexpr UnitTableRecord kAreacmRecords[] = {
    {49, 1262, 1263, 0, 1.0, 0.0},
    {50, 1268, 1269, 0, 0.15500031000061998, 0.0},
    kEndRecord,
};
// The factor is the square of the one in Length_cm_T: 0.3937 * 0.3937 gives 0.1550. Volume_cm_T
// uses the cube, 0.0610, so the three tables have to change together.
HGPORO_DEFINE_UNIT_FAMILY(Area_cm_T, 158, kAreacmRecords, u"Area_cm", 1, 0)

constexpr UnitTableRecord kVolumecmRecords[] = {
    {51, 1264, 1265, 0, 1.0, 0.0},
    {52, 1270, 1271, 0, 0.06102374409473227, 0.0},
    kEndRecord,
};
HGPORO_DEFINE_UNIT_FAMILY(Volume_cm_T, 159, kVolumecmRecords, u"Volume_cm", 1, 0)

constexpr UnitTableRecord kGaugePressureRateRecords[] = {
    {12, 1272, 1273, 0, 1.0, 0.0},
    {21, 1274, 1275, 0, 6.8947332607512255, 0.0},
    kEndRecord,
};
// Same codes and scales as GaugePressure_T, with separate labels. A changed factor belongs in both
// tables, or a pressure and its rate would no longer convert alike.
HGPORO_DEFINE_UNIT_FAMILY(GaugePressureRate_T, 161, kGaugePressureRateRecords, u"GaugePressureRate", 1, 0)

constexpr UnitTableRecord kForceRecords[] = {
    {46, 1278, 1279, 0, 1.0, 0.0},
    {44, 1280, 1281, 0, 4.44822216, 0.0},
    {45, 1282, 1283, 0, 0.00444822216, 0.0},
    kEndRecord,
};
HGPORO_DEFINE_UNIT_FAMILY(Force_T, 162, kForceRecords, u"Force", 1, 0)

constexpr UnitTableRecord kHeightRecords[] = {
    {48, 1266, 1267, 0, 1.0, 0.0},
    {24, 1284, 1285, 0, 0.0254, 0.0},
    {25, 1287, 1288, 0, 25.4, 0.0},
    {47, 1260, 1261, 0, 2.54, 0.0},
    kEndRecord,
};
// Scales are relative to the record with 1.0 in the same table, here code 48. In Length_cm_T that
// record is code 47, so the factor between the two codes is 2.54 here and 0.3937 there, its
// reciprocal. A scale therefore cannot be copied between families by code alone.
HGPORO_DEFINE_UNIT_FAMILY(Height_T, 163, kHeightRecords, u"Height", 1, 0)

constexpr UnitTableRecord kHeightSqrRecords[] = {
    {48, 1268, 1269, 0, 1.0, 0.0},
    {24, 1284, 1286, 0, 0.00064516, 0.0},
    {25, 1287, 1289, 0, 645.16, 0.0},
    {47, 1262, 1263, 0, 6.4516, 0.0},
    kEndRecord,
};
// Each scale is the square of the one for the same code in Height_T, for example 25.4 * 25.4 =
// 645.16. The key is null although there are four units, so a null key does not mean a single
// unit.
HGPORO_DEFINE_UNIT_FAMILY(Height_Sqr_T, 164, kHeightSqrRecords, nullptr, 1, 0)

constexpr UnitTableRecord kPercentageRecords[] = {
    {UNIT_CODE_SINGLE, 1054, 1053, 0, 1.0, 0.0},
    kEndRecord,
};
HGPORO_DEFINE_UNIT_FAMILY(Percentage_T, 165, kPercentageRecords, nullptr, 1, 1)

constexpr UnitTableRecord kMolarEnergyRecords[] = {
    {UNIT_CODE_SINGLE, 1081, 1082, 0, 1.0, 0.0},
    kEndRecord,
};
HGPORO_DEFINE_UNIT_FAMILY(MolarEnergy_T, 168, kMolarEnergyRecords, nullptr, 1, 1)

constexpr UnitTableRecord kGasFlowRateRecords[] = {
    {UNIT_CODE_SINGLE, 1083, 1084, 0, 1.0, 0.0},
    kEndRecord,
};
HGPORO_DEFINE_UNIT_FAMILY(GasFlowRate_T, 169, kGasFlowRateRecords, nullptr, 1, 1)

constexpr UnitTableRecord kTubeDiameterRecords[] = {
    {UNIT_CODE_SINGLE, 1455, 1455, 0, 1.0, 0.0},
    kEndRecord,
};
HGPORO_DEFINE_UNIT_FAMILY(TubeDiameter_T, 170, kTubeDiameterRecords, nullptr, 1, 1)

constexpr UnitTableRecord kAtomicAreaRecords[] = {
    {UNIT_CODE_SINGLE, 1467, 1467, 0, 1.0, 0.0},
    kEndRecord,
};
HGPORO_DEFINE_UNIT_FAMILY(AtomicArea_T, 171, kAtomicAreaRecords, nullptr, 1, 1)

constexpr UnitTableRecord kTimeHoursRecords[] = {
    {UNIT_CODE_SINGLE, 2720, 2721, 0, 1.0, 0.0},
    kEndRecord,
};
HGPORO_DEFINE_UNIT_FAMILY(Time_Hours_T, 172, kTimeHoursRecords, nullptr, 1, 1)

constexpr UnitTableRecord kRelTempRecords[] = {
    {54, 1186, 1185, 0, 1.0, 0.0},
    {53, 1184, 1183, 0, 1.0, 0.0},
    kEndRecord,
};
// Scale and offset are the same in both records, so choosing the other unit changes the label and
// leaves the number as it is.
HGPORO_DEFINE_UNIT_FAMILY(RelTemp_T, 174, kRelTempRecords, u"RelTemp", 1, 0)

constexpr UnitTableRecord kGasInvRelativePressureRecords[] = {
    {38, 2971, 2971, 0, 1.0, 0.0},
    {39, 2970, 2970, 0, 1.0, 0.0},
    kEndRecord,
};
HGPORO_DEFINE_UNIT_FAMILY(GasInvRelativePressure_T, 175, kGasInvRelativePressureRecords, nullptr, 1, 0)

constexpr UnitTableRecord kGasPressureInvSymRecords[] = {
    {38, 1473, 1472, 0, 1.0, 0.0},
    {39, 1475, 1474, 0, 1.0, 0.0},
    kEndRecord,
};
HGPORO_DEFINE_UNIT_FAMILY(GasPressureInvSym_T, 176, kGasPressureInvSymRecords, nullptr, 1, 0)

constexpr UnitTableRecord kIntrusionRecords[] = {
    {66, 1426, 1425, 0, 1.0, 0.0},
    {67, 1428, 1427, 0, 1000.0, 0.0},
    kEndRecord,
};
HGPORO_DEFINE_UNIT_FAMILY(Intrusion_T, 177, kIntrusionRecords, u"Intrusion", 1, 0)

constexpr UnitTableRecord kIntrusionSpecificRecords[] = {
    {66, 1430, 1429, 0, 1.0, 0.0},
    {67, 1432, 1431, 0, 1000.0, 0.0},
    kEndRecord,
};
// Repeats the codes and scales of Intrusion_T with its own label ids and no key, so an edit to the
// factor 1000.0 has to be made in both tables.
HGPORO_DEFINE_UNIT_FAMILY(IntrusionSpecific_T, 178, kIntrusionSpecificRecords, nullptr, 1, 0)

constexpr UnitTableRecord kIntrusionEquilRecords[] = {
    {66, 1434, 1433, 0, 1.0, 0.0},
    {67, 1436, 1435, 0, 1.0, 0.0},
    kEndRecord,
};
HGPORO_DEFINE_UNIT_FAMILY(IntrusionEquil_T, 179, kIntrusionEquilRecords, nullptr, 1, 0)

constexpr UnitTableRecord kGraphicSizeRecords[] = {
    {UNIT_CODE_SINGLE, 1266, 1267, 0, 1.0, 0.0},
    kEndRecord,
};
// Shares label ids 1266 and 1267 with code 48 of Length_cm_T and Height_T. A change to those label
// texts shows up in all three families.
HGPORO_DEFINE_UNIT_FAMILY(GraphicSize_T, 180, kGraphicSizeRecords, nullptr, 1, 1)

constexpr UnitTableRecord kGasAmountPerMinRecords[] = {
    {26, 2973, 2972, 0, 0.04461477373617499, 0.0},
    {27, 1083, 1084, 0, 1.0, 0.0},
    {28, 2975, 2974, 0, 44.614773736174996, 0.0},
    kEndRecord,
};
// The record with scale 1.0 is the second one here, while the other tables in this file start with
// it, so code must not take the first record as the reference. Code 28 has 1000 times the scale of
// code 26: 44.6148 against 0.0446148.
HGPORO_DEFINE_UNIT_FAMILY(GasAmountPerMin_T, 181, kGasAmountPerMinRecords, nullptr, 1, 0)

constexpr UnitTableRecord kPercentPerMinRecords[] = {
    {UNIT_CODE_SINGLE, 3318, 3319, 0, 1.0, 0.0},
    kEndRecord,
};
HGPORO_DEFINE_UNIT_FAMILY(PercentPerMin_T, 182, kPercentPerMinRecords, nullptr, 1, 1)

constexpr UnitTableRecord kPercentPerMinSquaredRecords[] = {
    {UNIT_CODE_SINGLE, 3320, 3321, 0, 1.0, 0.0},
    kEndRecord,
};
HGPORO_DEFINE_UNIT_FAMILY(PercentPerMinSquared_T, 183, kPercentPerMinSquaredRecords, nullptr, 1, 1)

constexpr UnitTableRecord kPercentFullScaleRecords[] = {
    {UNIT_CODE_SINGLE, 3323, 3324, 0, 1.0, 0.0},
    kEndRecord,
};
HGPORO_DEFINE_UNIT_FAMILY(PercentFullScale_T, 184, kPercentFullScaleRecords, nullptr, 1, 1)

constexpr UnitTableRecord kPercentFullScalePerMinRecords[] = {
    {UNIT_CODE_SINGLE, 3325, 3326, 0, 1.0, 0.0},
    kEndRecord,
};
HGPORO_DEFINE_UNIT_FAMILY(PercentFullScalePerMin_T, 185, kPercentFullScalePerMinRecords, nullptr, 1, 1)

constexpr UnitTableRecord kDegreesRecords[] = {
    {UNIT_CODE_SINGLE, 19570, 19571, 0, 1.0, 0.0},
    kEndRecord,
};
// Type ids jump from 185 to 400 here. The families from this one to the end of the file are all
// single-unit ones with a null key.
HGPORO_DEFINE_UNIT_FAMILY(Degrees_T, 400, kDegreesRecords, nullptr, 1, 1)

constexpr UnitTableRecord kMinutesRecords[] = {
    {UNIT_CODE_SINGLE, 1127, 1128, 0, 1.0, 0.0},
    kEndRecord,
};
HGPORO_DEFINE_UNIT_FAMILY(Minutes_T, 401, kMinutesRecords, nullptr, 1, 1)

constexpr UnitTableRecord kSecondsRecords[] = {
    {UNIT_CODE_SINGLE, 1129, 1130, 0, 1.0, 0.0},
    kEndRecord,
};
HGPORO_DEFINE_UNIT_FAMILY(Seconds_T, 402, kSecondsRecords, nullptr, 1, 1)

constexpr UnitTableRecord kDynespercmRecords[] = {
    {UNIT_CODE_SINGLE, 19591, 19590, 0, 1.0, 0.0},
    kEndRecord,
};
// The higher label id comes first here, as in Grams_per_mL_T and microMetersHg_T, while the
// neighbouring families put the lower one first. Keep each pair in its order, because swapping it
// would exchange the labels of the two styles.
HGPORO_DEFINE_UNIT_FAMILY(Dynes_per_cm_T, 406, kDynespercmRecords, nullptr, 1, 1)

constexpr UnitTableRecord kGramspermLRecords[] = {
    {UNIT_CODE_SINGLE, 19593, 19592, 0, 1.0, 0.0},
    kEndRecord,
};
HGPORO_DEFINE_UNIT_FAMILY(Grams_per_mL_T, 407, kGramspermLRecords, nullptr, 1, 1)

constexpr UnitTableRecord kULperpFRecords[] = {
    {UNIT_CODE_SINGLE, 19594, 19595, 0, 1.0, 0.0},
    kEndRecord,
};
HGPORO_DEFINE_UNIT_FAMILY(uL_per_pF_T, 408, kULperpFRecords, nullptr, 1, 1)

constexpr UnitTableRecord kMicroMetersHgRecords[] = {
    {UNIT_CODE_SINGLE, 1190, 1189, 0, 1.0, 0.0},
    kEndRecord,
};
HGPORO_DEFINE_UNIT_FAMILY(microMetersHg_T, 410, kMicroMetersHgRecords, nullptr, 1, 1)

constexpr UnitTableRecord kPicofaradRecords[] = {
    {UNIT_CODE_SINGLE, 19600, 19601, 0, 1.0, 0.0},
    kEndRecord,
};
HGPORO_DEFINE_UNIT_FAMILY(Picofarad_T, 412, kPicofaradRecords, nullptr, 1, 1)

constexpr UnitTableRecord kMinutesPerDecadeRecords[] = {
    {UNIT_CODE_SINGLE, 19604, 19605, 0, 1.0, 0.0},
    kEndRecord,
};
HGPORO_DEFINE_UNIT_FAMILY(MinutesPerDecade_T, 413, kMinutesPerDecadeRecords, nullptr, 1, 1)

constexpr UnitTableRecord kMillidarcyRecords[] = {
    {UNIT_CODE_SINGLE, 19606, 19607, 0, 1.0, 0.0},
    kEndRecord,
};
// 414 is the highest type id in the family list, so a family appended after this one needs a
// larger id to keep the list in rising order.
HGPORO_DEFINE_UNIT_FAMILY(millidarcy_T, 414, kMillidarcyRecords, nullptr, 1, 1)

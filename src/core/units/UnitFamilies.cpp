// The unit family table, type ids 100 to 149, and the start-up completion of the derived tables.
// Records: code, label id style 0, label id style 1, reserved, scale, offset.
#include "core/units/UnitFamilies.h"

#include <cmath>
#include <mutex>

// Defines a family's constructor, which hands the table and settings to CUnitsType, and its
// Instance, which returns one shared object. That object is a function-local static, built on the
// first call and, by the language's rule, only once even when threads arrive together. The iniKey
// is nullptr for families without one. Each type id must be unique, since UnitExpression leaves
// out a family whose type it already holds.
#define HGPORO_DEFINE_UNIT_FAMILY(Name, typeId, records, iniKey, labelShown, singleUnit)                     \
    Name::Name() : CUnitsType(typeId, records, iniKey, labelShown, singleUnit) {}                            \
    const Name& Name::Instance() {                                                                           \
        static const Name instance;                                                                          \
        return instance;                                                                                     \
    }

// The same for a family whose table is completed at run time. CompleteDerivedUnitTables runs
// before the static is built, so the logarithms and roots are in the table when the constructor
// receives it, whichever code asks for the family first.
#define HGPORO_DEFINE_DERIVED_UNIT_FAMILY(Name, typeId, records, iniKey, labelShown, singleUnit)             \
    Name::Name() : CUnitsType(typeId, records, iniKey, labelShown, singleUnit) {}                            \
    const Name& Name::Instance() {                                                                           \
        CompleteDerivedUnitTables();                                                                         \
        static const Name instance;                                                                          \
        return instance;                                                                                     \
    }

namespace {

// Closes each table. ScaleOf and SetDerived are given no length and stop at this code, so a table
// without it would be read past its end; new records go in front of it.
constexpr UnitTableRecord kEndRecord{UNIT_CODE_END, kNoUnitLabelId, kNoUnitLabelId, 0, 1.0, 0.0};

} // namespace

// The constexpr tables are constants set before any code runs, so an Instance call during static
// initialisation finds them filled. The figures fit display = base * scale + offset: with scale
// 0.1, a base value of 25 shows as 2.5.
constexpr UnitTableRecord kInvalidUnitsRecords[] = {
    {UNIT_CODE_UNKNOWN, 1100, 1100, 0, 1.0, 0.0},
    kEndRecord,
};
// UnitExpression::GetAt returns this family for an index beyond its count, so the caller still
// gets a valid reference.
HGPORO_DEFINE_UNIT_FAMILY(InvalidUnits_T, 100, kInvalidUnitsRecords, nullptr, 0, 1)

constexpr UnitTableRecord kSmallLengthRecords[] = {
    {1, 1045, 1044, 0, 1.0, 0.0},
    {0, 1042, 1041, 0, 0.1, 0.0},
    {18, 1120, 1121, 0, 0.0001, 0.0},
    kEndRecord,
};
// Code 1 is the base: a length of 50 reads 5 under code 0 and 0.005 under code 18. The squared and
// inverse tables below repeat these scales as worked-out numbers, so a change here has to be
// carried into them by hand.
HGPORO_DEFINE_UNIT_FAMILY(SmallLength_T, 101, kSmallLengthRecords, u"Length", 1, 0)

constexpr UnitTableRecord kSmallLengthSqrRecords[] = {
    {1, 1045, 1046, 0, 1.0, 0.0},
    {0, 1042, 1043, 0, 0.01, 0.0},
    {18, 1120, 1124, 0, 1e-08, 0.0},
    kEndRecord,
};
// The scales are the squares of the length scales: 0.1 becomes 0.01 and 0.0001 becomes 1e-08. A
// square needs its own family because UnitExpression ignores a second copy of a family it already
// has.
HGPORO_DEFINE_UNIT_FAMILY(SmallLength_Sqr_T, 102, kSmallLengthSqrRecords, nullptr, 1, 0)

constexpr UnitTableRecord kSmallLengthInvRecords[] = {
    {1, 1113, 1112, 0, 1.0, 0.0},
    {0, 1111, 1110, 0, 10.0, 0.0},
    {18, 1122, 1123, 0, 10000.0, 0.0},
    kEndRecord,
};
// The scales are the reciprocals of the length scales, 1 / 0.1 = 10 and 1 / 0.0001 = 10000, so 3
// per base length reads 30 under code 0.
HGPORO_DEFINE_UNIT_FAMILY(SmallLength_Inv_T, 103, kSmallLengthInvRecords, nullptr, 1, 0)

constexpr UnitTableRecord kCircleAreaRecords[] = {
    {2, 1048, 1047, 0, 1.0, 0.0},
    {3, 1050, 1049, 0, 0.5, 0.0},
    kEndRecord,
};
// Code 3 halves the number, so 8 reads 4. With the label-shown flag at 0, the label is left out of
// a compound label but still shows when the family stands alone.
HGPORO_DEFINE_UNIT_FAMILY(CircleArea_T, 104, kCircleAreaRecords, u"Poresize", 0, 0)

constexpr UnitTableRecord kCircleAreaInvRecords[] = {
    {2, 1048, 1047, 0, 1.0, 0.0},
    {3, 1050, 1049, 0, 2.0, 0.0},
    kEndRecord,
};
// The reciprocal of 0.5 is 2, so a density over this size doubles where the size itself halves,
// and their product stays the same. The labels are those of CircleArea_T.
HGPORO_DEFINE_UNIT_FAMILY(CircleArea_Inv_T, 105, kCircleAreaInvRecords, nullptr, 0, 0)

constexpr UnitTableRecord kRelationValueRecords[] = {
    {5, 1052, 1051, 0, 1.0, 0.0},
    {4, 1054, 1053, 0, 100.0, 0.0},
    kEndRecord,
};
HGPORO_DEFINE_UNIT_FAMILY(RelationValue_T, 106, kRelationValueRecords, u"Relation", 1, 0)

constexpr UnitTableRecord kCumulativeRecords[] = {
    {6, 1056, 1055, 0, 1.0, 0.0},
    {7, 1058, 1057, 0, 1.0, 0.0},
    kEndRecord,
};
// Both scales are 1: choosing between codes 6 and 7 changes the label and leaves the number alone.
HGPORO_DEFINE_UNIT_FAMILY(Cumulative_T, 107, kCumulativeRecords, u"Cumulative", 1, 0)

constexpr UnitTableRecord kCumulativeStdRecords[] = {
    {6, 1056, 1055, 0, 1.0, 0.0},
    {7, 1058, 1057, 0, 1.0, 0.0},
    kEndRecord,
};
// Codes, scales and labels equal those of Cumulative_T, but this family has no iniKey and its
// label-shown flag is 0. The separate type id means that an expression holding one does not
// contain the other.
HGPORO_DEFINE_UNIT_FAMILY(Cumulative_Std_T, 108, kCumulativeStdRecords, nullptr, 0, 0)

constexpr UnitTableRecord kCumulativeSieveRecords[] = {
    {6, 1060, 1059, 0, 1.0, 0.0},
    {7, 1062, 1061, 0, 1.0, 0.0},
    kEndRecord,
};
HGPORO_DEFINE_UNIT_FAMILY(Cumulative_Sieve_T, 109, kCumulativeSieveRecords, nullptr, 0, 0)

constexpr UnitTableRecord kVolumeRecords[] = {
    {UNIT_CODE_SINGLE, 1064, 1063, 0, 1.0, 0.0},
    kEndRecord,
};
// The families built on UNIT_CODE_SINGLE have one record of scale 1, no iniKey and the single-unit
// flag set, as there is nothing to choose between. Giving one of them a second unit means changing
// the code and the flag along with the table.
HGPORO_DEFINE_UNIT_FAMILY(Volume_T, 110, kVolumeRecords, nullptr, 1, 1)

constexpr UnitTableRecord kVolumeSTPRecords[] = {
    {UNIT_CODE_SINGLE, 1066, 1065, 0, 1.0, 0.0},
    kEndRecord,
};
HGPORO_DEFINE_UNIT_FAMILY(Volume_STP_T, 111, kVolumeSTPRecords, nullptr, 1, 1)

constexpr UnitTableRecord kEnergyRecords[] = {
    {UNIT_CODE_SINGLE, 1068, 1067, 0, 1.0, 0.0},
    kEndRecord,
};
HGPORO_DEFINE_UNIT_FAMILY(Energy_T, 112, kEnergyRecords, nullptr, 1, 1)

constexpr UnitTableRecord kSurfaceAreaRecords[] = {
    {UNIT_CODE_SINGLE, 1070, 1069, 0, 1.0, 0.0},
    kEndRecord,
};
HGPORO_DEFINE_UNIT_FAMILY(SurfaceArea_T, 113, kSurfaceAreaRecords, nullptr, 1, 1)

constexpr UnitTableRecord kPressureRecords[] = {
    {12, 1114, 1115, 0, 1.0, 0.0},
    {22, 1188, 1187, 0, 6894.733260751225, 0.0},
    {23, 1276, 1277, 0, 0.070306958, 0.0},
    {13, 1116, 1117, 0, 0.006894757, 0.0},
    {21, 1137, 1138, 0, 6.8947332607512255, 0.0},
    {14, 1139, 1140, 0, 51.71475231355471, 0.0},
    {16, 1172, 1171, 0, 68.94801306477953, 0.0},
    {17, 1245, 1244, 0, 0.06894733260751225, 0.0},
    {15, 1247, 1246, 0, 0.06804572672836146, 0.0},
    kEndRecord,
};
// Code 12 is the base: 100 reads about 5171.48 under code 14 and 6.8947 under code 17.
// GasPressure_T counts from another base with codes 32 to 37, so neither codes nor scales can be
// exchanged between the two.
HGPORO_DEFINE_UNIT_FAMILY(Pressure_T, 114, kPressureRecords, u"Pressure", 1, 0)

constexpr UnitTableRecord kWeightRecords[] = {
    {UNIT_CODE_SINGLE, 1118, 1119, 0, 1.0, 0.0},
    kEndRecord,
};
HGPORO_DEFINE_UNIT_FAMILY(Weight_T, 115, kWeightRecords, nullptr, 1, 1)

constexpr UnitTableRecord kTemperatureRecords[] = {
    {UNIT_CODE_SINGLE, 1125, 1126, 0, 1.0, 0.0},
    kEndRecord,
};
HGPORO_DEFINE_UNIT_FAMILY(Temperature_T, 116, kTemperatureRecords, nullptr, 1, 1)

constexpr UnitTableRecord kTimeMinutesRecords[] = {
    {UNIT_CODE_SINGLE, 1127, 1128, 0, 1.0, 0.0},
    kEndRecord,
};
HGPORO_DEFINE_UNIT_FAMILY(Time_Minutes_T, 117, kTimeMinutesRecords, nullptr, 1, 1)

constexpr UnitTableRecord kTimeSecondsRecords[] = {
    {UNIT_CODE_SINGLE, 1129, 1130, 0, 1.0, 0.0},
    kEndRecord,
};
HGPORO_DEFINE_UNIT_FAMILY(Time_Seconds_T, 118, kTimeSecondsRecords, nullptr, 1, 1)

constexpr UnitTableRecord kTimeMicroSecondsRecords[] = {
    {UNIT_CODE_SINGLE, 1131, 1132, 0, 1.0, 0.0},
    kEndRecord,
};
HGPORO_DEFINE_UNIT_FAMILY(Time_MicroSeconds_T, 119, kTimeMicroSecondsRecords, nullptr, 1, 1)

constexpr UnitTableRecord kViscosityRecords[] = {
    {19, 1133, 1134, 0, 1.0, 0.0},
    {20, 1135, 1136, 0, 1.0, 0.0},
    kEndRecord,
};
HGPORO_DEFINE_UNIT_FAMILY(Viscosity_T, 120, kViscosityRecords, u"Viscosity", 1, 0)

constexpr UnitTableRecord kPressureRateRecords[] = {
    {12, 1141, 1142, 0, 1.0, 0.0},
    {13, 1143, 1144, 0, 0.006894757, 0.0},
    kEndRecord,
};
// Codes 12 and 13 carry the same scales as in Pressure_T, because a rate scales like its pressure
// while the time unit stays the same: 200 reads 1.3789514 under code 13.
HGPORO_DEFINE_UNIT_FAMILY(PressureRate_T, 121, kPressureRateRecords, u"PressureRate", 1, 0)

constexpr UnitTableRecord kPressureInvRecords[] = {
    {12, 1145, 1146, 0, 1.0, 0.0},
    {13, 1147, 1148, 0, 145.03773773, 0.0},
    {21, 1149, 1150, 0, 0.1450377377, 0.0},
    {14, 1151, 1152, 0, 0.0193367747, 0.0},
    kEndRecord,
};
// Reciprocal pressure scales: 1 / 0.006894757 is about 145.0377 for code 13.
HGPORO_DEFINE_UNIT_FAMILY(Pressure_Inv_T, 122, kPressureInvRecords, nullptr, 1, 0)

constexpr UnitTableRecord kPressureInvSqrRecords[] = {
    {12, 1145, 1154, 0, 1.0, 0.0},
    {13, 1147, 1156, 0, 21035.9453658, 0.0},
    {21, 1149, 1158, 0, 0.0210359454, 0.0},
    {14, 1151, 1160, 0, 0.0003739109, 0.0},
    kEndRecord,
};
// Squares of the Pressure_Inv_T scales: 145.03773773 squared is about 21035.945. The style 0
// labels are shared with that family, while the style 1 labels are its own.
HGPORO_DEFINE_UNIT_FAMILY(Pressure_Inv_Sqr_T, 123, kPressureInvSqrRecords, nullptr, 1, 0)

constexpr UnitTableRecord kMassRecords[] = {
    {UNIT_CODE_SINGLE, 1118, 1119, 0, 1.0, 0.0},
    kEndRecord,
};
// Shares its label ids with Weight_T, yet counts as a different family because of its type id.
HGPORO_DEFINE_UNIT_FAMILY(Mass_T, 124, kMassRecords, nullptr, 1, 1)

constexpr UnitTableRecord kGasAmountAdsorbedRecords[] = {
    {26, 1166, 1165, 0, 0.04461477373617499, 0.0},
    {27, 1168, 1167, 0, 1.0, 0.0},
    {28, 1251, 1250, 0, 44.614773736174996, 0.0},
    kEndRecord,
};
// Code 27 is the base. Code 26 divides by 22.4141 and code 28 gives a thousand times that result,
// so 100 reads about 4.4615 and 4461.5. The offsets of GasLogAmountAdsorbed_T are computed from
// these scales.
HGPORO_DEFINE_UNIT_FAMILY(GasAmountAdsorbed_T, 125, kGasAmountAdsorbedRecords, u"GasAdsorbed", 1, 0)

constexpr UnitTableRecord kGasAmountAdsorbedAbsRecords[] = {
    {26, 1162, 1161, 0, 0.04461477373617499, 0.0},
    {27, 1164, 1163, 0, 1.0, 0.0},
    {28, 1253, 1252, 0, 44.614773736174996, 0.0},
    kEndRecord,
};
// Same codes and scales as GasAmountAdsorbed_T with other labels. The numbers are repeated here,
// so a change to one table does not reach the other.
HGPORO_DEFINE_UNIT_FAMILY(GasAmountAdsorbedAbs_T, 126, kGasAmountAdsorbedAbsRecords, nullptr, 1, 0)

constexpr UnitTableRecord kBJHPoreDimRecords[] = {
    {29, 1170, 1169, 0, 1.0, 0.0},
    {30, 1050, 1049, 0, 0.5, 0.0},
    {31, 1048, 1047, 0, 1.0, 0.0},
    kEndRecord,
};
HGPORO_DEFINE_UNIT_FAMILY(BJHPoreDim_T, 127, kBJHPoreDimRecords, u"BJHPoreDim", 0, 0)

constexpr UnitTableRecord kGasPressureRecords[] = {
    {32, 1137, 1138, 0, 0.1333224, 0.0},
    {33, 1172, 1171, 0, 1.333224, 0.0},
    {34, 1139, 1140, 0, 1.0, 0.0},
    {35, 1247, 1246, 0, 0.0013157894736842105, 0.0},
    {36, 1245, 1244, 0, 0.0013322, 0.0},
    {37, 1114, 1115, 0, 0.01933684210526316, 0.0},
    kEndRecord,
};
// Code 34 is the base: 760 reads 1 under code 35 and about 14.696 under code 37. The ln, log10 and
// square root tables are computed from these scales and follow a change here; the rate and inverse
// tables hold numbers of their own and do not.
HGPORO_DEFINE_UNIT_FAMILY(GasPressure_T, 128, kGasPressureRecords, u"GasPressure", 1, 0)

constexpr UnitTableRecord kGasPressureRateRecords[] = {
    {32, 1196, 1195, 0, 0.133322, 0.0},
    {33, 1198, 1197, 0, 1.33322, 0.0},
    {34, 1200, 1199, 0, 1.0, 0.0},
    {35, 1319, 1318, 0, 0.0013157894736842105, 0.0},
    {36, 1321, 1320, 0, 0.0013322, 0.0},
    {37, 1323, 1322, 0, 0.01933684210526316, 0.0},
    kEndRecord,
};
HGPORO_DEFINE_UNIT_FAMILY(GasPressureRate_T, 129, kGasPressureRateRecords, u"GasPressureRate", 1, 0)

constexpr UnitTableRecord kGasVacLevelRecords[] = {
    {32, 1188, 1187, 0, 0.133322, 0.0},
    {33, 1174, 1173, 0, 1.33322, 0.0},
    {34, 1190, 1189, 0, 1.0, 0.0},
    kEndRecord,
};
HGPORO_DEFINE_UNIT_FAMILY(GasVacLevel_T, 130, kGasVacLevelRecords, nullptr, 1, 0)

constexpr UnitTableRecord kGasPressureSymRecords[] = {
    {38, 1176, 1175, 0, 1.0, 0.0},
    {39, 1180, 1179, 0, 1.0, 0.0},
    kEndRecord,
};
// Codes 38 and 39 differ in label only, here as well as in GasRelativePressure_T and GasPo_T.
HGPORO_DEFINE_UNIT_FAMILY(GasPressureSym_T, 131, kGasPressureSymRecords, u"GasPressureSym", 0, 0)

constexpr UnitTableRecord kAbsTempRecords[] = {
    {54, 1186, 1185, 0, 1.0, 0.0},
    {53, 1184, 1183, 0, 1.0, -273.15},
    kEndRecord,
};
// The base is code 54; code 53 subtracts 273.15, so 300 reads 26.85.
HGPORO_DEFINE_UNIT_FAMILY(AbsTemp_T, 132, kAbsTempRecords, u"AbsTemp", 1, 0)

constexpr UnitTableRecord kAbsTempRateRecords[] = {
    {54, 1194, 1193, 0, 1.0, 0.0},
    {53, 1192, 1191, 0, 1.0, 0.0},
    kEndRecord,
};
// No offset here, unlike AbsTemp_T: a rise of 10 is 10 on both scales, and an offset would shift
// every rate by 273.15.
HGPORO_DEFINE_UNIT_FAMILY(AbsTempRate_T, 133, kAbsTempRateRecords, u"AbsTempRate", 0, 0)

constexpr UnitTableRecord kAbsTempInternalCRecords[] = {
    {54, 1186, 1185, 0, 1.0, 273.15},
    {53, 1184, 1183, 0, 1.0, 0.0},
    kEndRecord,
};
// The mirror image of AbsTemp_T: the base is code 53, and code 54 adds 273.15, so 25 reads 298.15.
// The codes match those of AbsTemp_T but the stored values do not, so a base value of one family
// must not be handed to the other.
HGPORO_DEFINE_UNIT_FAMILY(AbsTempInternalC_T, 134, kAbsTempInternalCRecords, u"AbsTempInternalC", 1, 0)

static UnitTableRecord kGasLogAmountAdsorbedRecords[] = {
    {26, 1100, 1100, 0, 1.0, 0.0}, // offset log10 0.04461477373617499 at start-up
    {27, 1100, 1100, 0, 1.0, 0.0},
    {28, 1100, 1100, 0, 1.0, 0.0}, // offset log10 44.614773736174996 at start-up
    kEndRecord,
};
// Writable, because SetDerived fills in codes 26 and 28. The values are logarithms already, so a
// unit factor k turns into an added log10(k). An amount of 100 is held as 2 and reads 2 - 1.3505 =
// 0.6495 under code 26, the log10 of 4.4615.
HGPORO_DEFINE_DERIVED_UNIT_FAMILY(GasLogAmountAdsorbed_T, 135, kGasLogAmountAdsorbedRecords, nullptr, 1, 0)

static UnitTableRecord kGasLogPressureRecords[] = {
    {32, 1100, 1100, 0, 1.0, 0.0}, // offset log10 0.1333224 at start-up
    {33, 1100, 1100, 0, 1.0, 0.0}, // offset log10 1.333224 at start-up
    {34, 1100, 1100, 0, 1.0, 0.0},
    {35, 1100, 1100, 0, 1.0, 0.0}, // offset log10 0.0013157894736842105 at start-up
    {36, 1100, 1100, 0, 1.0, 0.0}, // offset log10 0.0013322 at start-up
    {37, 1100, 1100, 0, 1.0, 0.0}, // offset log10 0.01933684210526316 at start-up
    kEndRecord,
};
// Scale stays 1 and the offset carries the unit. A pressure of 1000 is held as 3 and reads 3 -
// 2.8808 = 0.1192 under code 35. Code 34 is complete as written, since log10(1) is 0.
HGPORO_DEFINE_DERIVED_UNIT_FAMILY(GasLogPressure_T, 136, kGasLogPressureRecords, nullptr, 1, 0)

static UnitTableRecord kGasLnPressureRecords[] = {
    {32, 1100, 1100, 0, 1.0, 0.0}, // offset ln 0.1333224 at start-up
    {33, 1100, 1100, 0, 1.0, 0.0}, // offset ln 1.333224 at start-up
    {34, 1100, 1100, 0, 1.0, 0.0},
    {35, 1100, 1100, 0, 1.0, 0.0}, // offset ln 0.0013157894736842105 at start-up
    {36, 1100, 1100, 0, 1.0, 0.0}, // offset ln 0.0013322 at start-up
    {37, 1100, 1100, 0, 1.0, 0.0}, // offset ln 0.01933684210526316 at start-up
    kEndRecord,
};
// Natural logarithms, so the offsets are about 2.3026 times those of the log10 table. A pressure
// of 100 is held as 4.6052 and reads 4.6052 - 2.0150 = 2.5902 under code 32, the ln of 13.33224.
HGPORO_DEFINE_DERIVED_UNIT_FAMILY(GasLnPressure_T, 137, kGasLnPressureRecords, nullptr, 1, 0)

constexpr UnitTableRecord kGasRelativePressureRecords[] = {
    {38, 1202, 1201, 0, 1.0, 0.0},
    {39, 1204, 1203, 0, 1.0, 0.0},
    kEndRecord,
};
HGPORO_DEFINE_UNIT_FAMILY(GasRelativePressure_T, 138, kGasRelativePressureRecords, nullptr, 1, 0)

constexpr UnitTableRecord kGasAmountAdsorbedInvRecords[] = {
    {26, 1206, 1205, 0, 22.4141, 0.0},
    {27, 1208, 1207, 0, 1.0, 0.0},
    {28, 1255, 1254, 0, 0.0224141, 0.0},
    kEndRecord,
};
// Reciprocals of the GasAmountAdsorbed_T scales: 2 per base amount reads 44.8282 under code 26.
HGPORO_DEFINE_UNIT_FAMILY(GasAmountAdsorbedInv_T, 139, kGasAmountAdsorbedInvRecords, nullptr, 1, 0)

constexpr UnitTableRecord kBJHPoreDimInvRecords[] = {
    {29, 1170, 1169, 0, 1.0, 0.0},
    {30, 1050, 1049, 0, 2.0, 0.0},
    {31, 1048, 1047, 0, 1.0, 0.0},
    kEndRecord,
};
HGPORO_DEFINE_UNIT_FAMILY(BJHPoreDim_Inv_T, 140, kBJHPoreDimInvRecords, u"BJHPoreDim_Inv", 0, 0)

constexpr UnitTableRecord kDifferentialVolumeRecords[] = {
    {1, 1074, 1073, 0, 1.0, 0.0},
    {0, 1072, 1071, 0, 10.0, 0.0},
    {18, 3142, 3141, 0, 10000.0, 0.0},
    kEndRecord,
};
// The scales are those of SmallLength_Inv_T under the same codes, as fits a volume per length:
// 0.02 reads 0.2 under code 0. This family has its own iniKey, though, separate from that of
// SmallLength_T.
HGPORO_DEFINE_UNIT_FAMILY(DifferentialVolume_T, 141, kDifferentialVolumeRecords, u"DifferentialVolume", 1, 0)

constexpr UnitTableRecord kDifferentialAreaRecords[] = {
    {1, 1078, 1077, 0, 1.0, 0.0},
    {0, 1076, 1075, 0, 10.0, 0.0},
    {18, 3144, 3143, 0, 10000.0, 0.0},
    kEndRecord,
};
HGPORO_DEFINE_UNIT_FAMILY(DifferentialArea_T, 142, kDifferentialAreaRecords, u"DifferentialArea", 1, 0)

constexpr UnitTableRecord kGasOutgasRateRecords[] = {
    {32, 1211, 1210, 0, 0.133322, 0.0},
    {33, 1213, 1212, 0, 1.33322, 0.0},
    {34, 1215, 1214, 0, 1.0, 0.0},
    kEndRecord,
};
HGPORO_DEFINE_UNIT_FAMILY(GasOutgasRate_T, 143, kGasOutgasRateRecords, u"GasOutgasRate", 1, 0)

constexpr UnitTableRecord kGasPoRecords[] = {
    {38, 1178, 1177, 0, 1.0, 0.0},
    {39, 1182, 1181, 0, 1.0, 0.0},
    kEndRecord,
};
HGPORO_DEFINE_UNIT_FAMILY(GasPo_T, 144, kGasPoRecords, nullptr, 1, 0)

constexpr UnitTableRecord kFreeSpaceVolumeRecords[] = {
    {UNIT_CODE_SINGLE, 1464, 1464, 0, 1.0, 0.0},
    kEndRecord,
};
HGPORO_DEFINE_UNIT_FAMILY(freeSpaceVolume_T, 145, kFreeSpaceVolumeRecords, nullptr, 1, 1)

constexpr UnitTableRecord kDensityRecords[] = {
    {UNIT_CODE_SINGLE, 1882, 1882, 0, 1.0, 0.0},
    kEndRecord,
};
HGPORO_DEFINE_UNIT_FAMILY(Density_T, 146, kDensityRecords, nullptr, 1, 1)

constexpr UnitTableRecord kGasPressureRateMinRecords[] = {
    {32, 1218, 1217, 0, 0.133322, 0.0},
    {33, 1220, 1219, 0, 1.33322, 0.0},
    {34, 1222, 1221, 0, 1.0, 0.0},
    {35, 1325, 1324, 0, 0.0013157894736842105, 0.0},
    {36, 1327, 1326, 0, 0.0013322, 0.0},
    {37, 1329, 1328, 0, 0.01933684210526316, 0.0},
    kEndRecord,
};
// Codes, scales and iniKey all equal those of GasPressureRate_T; only type id and labels differ.
// Keep the two tables in step, since one key text stands for both.
HGPORO_DEFINE_UNIT_FAMILY(GasPressureRateMin_T, 147, kGasPressureRateMinRecords, u"GasPressureRate", 1, 0)

constexpr UnitTableRecord kGasPressureInvRecords[] = {
    {32, 1149, 1150, 0, 7.500615050434135, 0.0},
    {33, 1224, 1223, 0, 0.7500615050434136, 0.0},
    {34, 1151, 1152, 0, 1.0, 0.0},
    {35, 1314, 1315, 0, 760.0, 0.0},
    {36, 1316, 1317, 0, 750.6380423359856, 0.0},
    {37, 1145, 1146, 0, 51.71475231355471, 0.0},
    kEndRecord,
};
// Each scale is the reciprocal of the one in GasPressure_T under the same code, such as 1 /
// 0.1333224 = 7.500615 for code 32. They are typed in, so they need updating together with that
// table.
HGPORO_DEFINE_UNIT_FAMILY(GasPressureInv_T, 148, kGasPressureInvRecords, nullptr, 1, 0)

constexpr UnitTableRecord kAbsAnlTempRecords[] = {
    {57, 1186, 1185, 0, 1.0, 0.0},
    {56, 1184, 1183, 0, 1.0, -273.15},
    kEndRecord,
};
// Same offsets and labels as AbsTemp_T, but under codes 57 and 56 instead of 54 and 53, so a code
// taken from one family has no record in the other.
HGPORO_DEFINE_UNIT_FAMILY(AbsAnlTemp_T, 149, kAbsAnlTempRecords, u"AbsAnlTemp", 1, 0)

static UnitTableRecord kGasSqrtPressureRecords[] = {
    {32, 1291, 1290, 0, 0.0, 0.0}, // scale sqrt 0.1333224 at start-up
    {33, 1293, 1292, 0, 0.0, 0.0}, // scale sqrt 1.333224 at start-up
    {34, 1295, 1294, 0, 1.0, 0.0},
    {35, 1297, 1296, 0, 0.0, 0.0}, // scale sqrt 0.0013157894736842105 at start-up
    {36, 1299, 1298, 0, 0.0, 0.0}, // scale sqrt 0.0013322 at start-up
    {37, 1301, 1300, 0, 0.0, 0.0}, // scale sqrt 0.01933684210526316 at start-up
    kEndRecord,
};
// The root of v * k is the root of v times the root of k, so here the unit goes into the scale and
// the offset stays 0. A pressure of 100 is held as 10 and reads 10 * 0.36513 = 3.6513 under code
// 32. The zero scales are placeholders that would turn every value into 0 until
// CompleteDerivedUnitTables replaces them.
HGPORO_DEFINE_DERIVED_UNIT_FAMILY(GasSqrtPressure_T, 166, kGasSqrtPressureRecords, nullptr, 1, 0)

namespace {

double ScaleOf(const UnitTableRecord* records, short code) {
    for (; records->code != UNIT_CODE_END; ++records) {
        if (records->code == code)
            return records->scale;
    }
    // A code without a record counts as the base unit: its logarithm gives offset 0 and its square
    // root scale 1.
    return 1.0;
}

// Overwrites scale and offset of the first record with this code and leaves the labels alone. A
// code that the table lacks changes nothing and is not reported, so a code added to a source table
// needs a row in each derived table too.
void SetDerived(UnitTableRecord* records, short code, double scale, double offset) {
    for (; records->code != UNIT_CODE_END; ++records) {
        if (records->code == code) {
            records->scale = scale;
            records->offset = offset;
            return;
        }
    }
}

} // namespace

void CompleteDerivedUnitTables() {
    static std::once_flag once;
    // Threads that arrive during the first run wait until it ends, so none sees a half-filled
    // table. The body works on the raw tables; calling a derived family's Instance in here would
    // enter the same call_once again and never return.
    std::call_once(once, [] {
        // Code 34 of the pressure families and code 27 of the amount family are the base units.
        for (const short code : {32, 33, 35, 36, 37}) {
            // k is the factor from the base pressure to this unit, and it must be above 0 for the
            // logarithms below to be finite.
            const double k = ScaleOf(kGasPressureRecords, code);
            SetDerived(kGasLnPressureRecords, code, 1.0, std::log(k));
            SetDerived(kGasLogPressureRecords, code, 1.0, std::log10(k));
            SetDerived(kGasSqrtPressureRecords, code, std::sqrt(k), 0.0);
        }
        // Code 27 is left out because its factor is 1 and the offset of 0 in the table is already
        // right.
        for (const short code : {26, 28})
            SetDerived(kGasLogAmountAdsorbedRecords, code, 1.0,
                       std::log10(ScaleOf(kGasAmountAdsorbedRecords, code)));
    });
}

// Builds the single object of each listed family by asking for it once. Calling this again builds
// nothing new, as the objects are function-local statics. A family added to the program needs a
// line here if it has to exist before its first use.
void RegisterAllUnitFamilies() {
    InvalidUnits_T::Instance();
    SmallLength_T::Instance();
    SmallLength_Sqr_T::Instance();
    SmallLength_Inv_T::Instance();
    CircleArea_T::Instance();
    CircleArea_Inv_T::Instance();
    RelationValue_T::Instance();
    Cumulative_T::Instance();
    Cumulative_Std_T::Instance();
    Cumulative_Sieve_T::Instance();
    Volume_T::Instance();
    Volume_STP_T::Instance();
    Energy_T::Instance();
    SurfaceArea_T::Instance();
    Pressure_T::Instance();
    Weight_T::Instance();
    Temperature_T::Instance();
    Time_Minutes_T::Instance();
    Time_Seconds_T::Instance();
    Time_MicroSeconds_T::Instance();
    Viscosity_T::Instance();
    PressureRate_T::Instance();
    Pressure_Inv_T::Instance();
    Pressure_Inv_Sqr_T::Instance();
    Mass_T::Instance();
    GasAmountAdsorbed_T::Instance();
    GasAmountAdsorbedAbs_T::Instance();
    BJHPoreDim_T::Instance();
    GasPressure_T::Instance();
    GasPressureRate_T::Instance();
    GasVacLevel_T::Instance();
    GasPressureSym_T::Instance();
    AbsTemp_T::Instance();
    AbsTempRate_T::Instance();
    AbsTempInternalC_T::Instance();
    // The first derived family in the list, so this call completes all four derived tables unless
    // an earlier Instance call has done so. GasSqrtPressure_T further down then finds its scales
    // ready.
    GasLogAmountAdsorbed_T::Instance();
    GasLogPressure_T::Instance();
    GasLnPressure_T::Instance();
    GasRelativePressure_T::Instance();
    GasAmountAdsorbedInv_T::Instance();
    BJHPoreDim_Inv_T::Instance();
    DifferentialVolume_T::Instance();
    DifferentialArea_T::Instance();
    GasOutgasRate_T::Instance();
    GasPo_T::Instance();
    freeSpaceVolume_T::Instance();
    Density_T::Instance();
    GasPressureRateMin_T::Instance();
    GasPressureInv_T::Instance();
    AbsAnlTemp_T::Instance();
    LengthVolume_T::Instance();
    VolumeAbsolute_T::Instance();
    VolumeSpecific_T::Instance();
    Area_T::Instance();
    Conductivity_T::Instance();
    GaugePressure_T::Instance();
    Length_cm_T::Instance();
    Area_cm_T::Instance();
    Volume_cm_T::Instance();
    GaugePressureRate_T::Instance();
    Force_T::Instance();
    Height_T::Instance();
    Height_Sqr_T::Instance();
    Percentage_T::Instance();
    GasSqrtPressure_T::Instance();
    MolarEnergy_T::Instance();
    GasFlowRate_T::Instance();
    TubeDiameter_T::Instance();
    AtomicArea_T::Instance();
    Time_Hours_T::Instance();
    RelTemp_T::Instance();
    GasInvRelativePressure_T::Instance();
    GasPressureInvSym_T::Instance();
    Intrusion_T::Instance();
    IntrusionSpecific_T::Instance();
    IntrusionEquil_T::Instance();
    GraphicSize_T::Instance();
    GasAmountPerMin_T::Instance();
    PercentPerMin_T::Instance();
    PercentPerMinSquared_T::Instance();
    PercentFullScale_T::Instance();
    PercentFullScalePerMin_T::Instance();
    Degrees_T::Instance();
    Minutes_T::Instance();
    Seconds_T::Instance();
    Dynes_per_cm_T::Instance();
    Grams_per_mL_T::Instance();
    uL_per_pF_T::Instance();
    microMetersHg_T::Instance();
    Picofarad_T::Instance();
    MinutesPerDecade_T::Instance();
    millidarcy_T::Instance();
}

/*
 * Gives each listed unit family its own C++ class on top of CUnitsType, stamped out by one macro.
 * A class adds only a private constructor and a static accessor to its base, so what sets one
 * family apart is the data its constructor hands to CUnitsType in a source file: type id, record
 * table, key and flags. Control enters through RegisterAllUnitFamilies at start-up, or through
 * whichever Instance is called first. Families whose scales are derived from other families add
 * one step to that path: CompleteDerivedUnitTables has to run before they are registered.
 */
#pragma once
// Every unit family of the program. Each Instance accessor builds its family on first call (safe
// against concurrent first calls) and keeps it to the end of the process; other code refers to a
// family through that object or a copy of it.
#include "core/units/UnitsType.h"

// Declares one family class. The default constructor is private, so outside code cannot build a
// second object from scratch and has to go through Instance. The class adds no data member, so a
// copy kept as a plain CUnitsType loses the derived type but no stored value. Both members are
// only declared here: a name listed without a matching definition still compiles, and fails at
// link time once something calls its Instance. The macro ends with the semicolon of the class, so
// the uses below carry none, and it is undefined after the list to keep it out of files that
// include this header.
#define HGPORO_DECLARE_UNIT_FAMILY(Name)                                                                     \
    class Name : public CUnitsType {                                                                         \
    public:                                                                                                  \
        static const Name& Instance();                                                                       \
                                                                                                             \
    private:                                                                                                 \
        Name();                                                                                              \
    };

// The number behind each name is the type id of the family. The compiler does not compare it with
// the id passed in the definition, so change the two together. Ids rise down the list but have
// gaps, so an id cannot be worked out from a position: Area_T is the 54th name, and counting up
// from 100 would give 153, yet its id is 154. To add a family, pick an unused id, list the name
// here, define its table and constructor in a source file, and include it in
// RegisterAllUnitFamilies, since a declaration alone registers nothing.
HGPORO_DECLARE_UNIT_FAMILY(InvalidUnits_T)           // 100
HGPORO_DECLARE_UNIT_FAMILY(SmallLength_T)            // 101
HGPORO_DECLARE_UNIT_FAMILY(SmallLength_Sqr_T)        // 102
HGPORO_DECLARE_UNIT_FAMILY(SmallLength_Inv_T)        // 103
HGPORO_DECLARE_UNIT_FAMILY(CircleArea_T)             // 104
HGPORO_DECLARE_UNIT_FAMILY(CircleArea_Inv_T)         // 105
HGPORO_DECLARE_UNIT_FAMILY(RelationValue_T)          // 106
HGPORO_DECLARE_UNIT_FAMILY(Cumulative_T)             // 107
HGPORO_DECLARE_UNIT_FAMILY(Cumulative_Std_T)         // 108
HGPORO_DECLARE_UNIT_FAMILY(Cumulative_Sieve_T)       // 109
HGPORO_DECLARE_UNIT_FAMILY(Volume_T)                 // 110
HGPORO_DECLARE_UNIT_FAMILY(Volume_STP_T)             // 111
HGPORO_DECLARE_UNIT_FAMILY(Energy_T)                 // 112
HGPORO_DECLARE_UNIT_FAMILY(SurfaceArea_T)            // 113
HGPORO_DECLARE_UNIT_FAMILY(Pressure_T)               // 114
HGPORO_DECLARE_UNIT_FAMILY(Weight_T)                 // 115
HGPORO_DECLARE_UNIT_FAMILY(Temperature_T)            // 116
HGPORO_DECLARE_UNIT_FAMILY(Time_Minutes_T)           // 117
HGPORO_DECLARE_UNIT_FAMILY(Time_Seconds_T)           // 118
HGPORO_DECLARE_UNIT_FAMILY(Time_MicroSeconds_T)      // 119
HGPORO_DECLARE_UNIT_FAMILY(Viscosity_T)              // 120
HGPORO_DECLARE_UNIT_FAMILY(PressureRate_T)           // 121
HGPORO_DECLARE_UNIT_FAMILY(Pressure_Inv_T)           // 122
HGPORO_DECLARE_UNIT_FAMILY(Pressure_Inv_Sqr_T)       // 123
HGPORO_DECLARE_UNIT_FAMILY(Mass_T)                   // 124
HGPORO_DECLARE_UNIT_FAMILY(GasAmountAdsorbed_T)      // 125
HGPORO_DECLARE_UNIT_FAMILY(GasAmountAdsorbedAbs_T)   // 126
HGPORO_DECLARE_UNIT_FAMILY(BJHPoreDim_T)             // 127
HGPORO_DECLARE_UNIT_FAMILY(GasPressure_T)            // 128
HGPORO_DECLARE_UNIT_FAMILY(GasPressureRate_T)        // 129
HGPORO_DECLARE_UNIT_FAMILY(GasVacLevel_T)            // 130
HGPORO_DECLARE_UNIT_FAMILY(GasPressureSym_T)         // 131
HGPORO_DECLARE_UNIT_FAMILY(AbsTemp_T)                // 132
HGPORO_DECLARE_UNIT_FAMILY(AbsTempRate_T)            // 133
HGPORO_DECLARE_UNIT_FAMILY(AbsTempInternalC_T)       // 134
HGPORO_DECLARE_UNIT_FAMILY(GasLogAmountAdsorbed_T)   // 135
HGPORO_DECLARE_UNIT_FAMILY(GasLogPressure_T)         // 136
HGPORO_DECLARE_UNIT_FAMILY(GasLnPressure_T)          // 137
HGPORO_DECLARE_UNIT_FAMILY(GasRelativePressure_T)    // 138
HGPORO_DECLARE_UNIT_FAMILY(GasAmountAdsorbedInv_T)   // 139
HGPORO_DECLARE_UNIT_FAMILY(BJHPoreDim_Inv_T)         // 140
HGPORO_DECLARE_UNIT_FAMILY(DifferentialVolume_T)     // 141
HGPORO_DECLARE_UNIT_FAMILY(DifferentialArea_T)       // 142
HGPORO_DECLARE_UNIT_FAMILY(GasOutgasRate_T)          // 143
HGPORO_DECLARE_UNIT_FAMILY(GasPo_T)                  // 144
HGPORO_DECLARE_UNIT_FAMILY(freeSpaceVolume_T)        // 145
HGPORO_DECLARE_UNIT_FAMILY(Density_T)                // 146
HGPORO_DECLARE_UNIT_FAMILY(GasPressureRateMin_T)     // 147
HGPORO_DECLARE_UNIT_FAMILY(GasPressureInv_T)         // 148
HGPORO_DECLARE_UNIT_FAMILY(AbsAnlTemp_T)             // 149
HGPORO_DECLARE_UNIT_FAMILY(LengthVolume_T)           // 150
HGPORO_DECLARE_UNIT_FAMILY(VolumeAbsolute_T)         // 151
HGPORO_DECLARE_UNIT_FAMILY(VolumeSpecific_T)         // 152
HGPORO_DECLARE_UNIT_FAMILY(Area_T)                   // 154
HGPORO_DECLARE_UNIT_FAMILY(Conductivity_T)           // 155
HGPORO_DECLARE_UNIT_FAMILY(GaugePressure_T)          // 156
HGPORO_DECLARE_UNIT_FAMILY(Length_cm_T)              // 157
HGPORO_DECLARE_UNIT_FAMILY(Area_cm_T)                // 158
HGPORO_DECLARE_UNIT_FAMILY(Volume_cm_T)              // 159
HGPORO_DECLARE_UNIT_FAMILY(GaugePressureRate_T)      // 161
HGPORO_DECLARE_UNIT_FAMILY(Force_T)                  // 162
HGPORO_DECLARE_UNIT_FAMILY(Height_T)                 // 163
HGPORO_DECLARE_UNIT_FAMILY(Height_Sqr_T)             // 164
HGPORO_DECLARE_UNIT_FAMILY(Percentage_T)             // 165
HGPORO_DECLARE_UNIT_FAMILY(GasSqrtPressure_T)        // 166
HGPORO_DECLARE_UNIT_FAMILY(MolarEnergy_T)            // 168
HGPORO_DECLARE_UNIT_FAMILY(GasFlowRate_T)            // 169
HGPORO_DECLARE_UNIT_FAMILY(TubeDiameter_T)           // 170
HGPORO_DECLARE_UNIT_FAMILY(AtomicArea_T)             // 171
HGPORO_DECLARE_UNIT_FAMILY(Time_Hours_T)             // 172
HGPORO_DECLARE_UNIT_FAMILY(RelTemp_T)                // 174
HGPORO_DECLARE_UNIT_FAMILY(GasInvRelativePressure_T) // 175
HGPORO_DECLARE_UNIT_FAMILY(GasPressureInvSym_T)      // 176
HGPORO_DECLARE_UNIT_FAMILY(Intrusion_T)              // 177
HGPORO_DECLARE_UNIT_FAMILY(IntrusionSpecific_T)      // 178
HGPORO_DECLARE_UNIT_FAMILY(IntrusionEquil_T)         // 179
HGPORO_DECLARE_UNIT_FAMILY(GraphicSize_T)            // 180
HGPORO_DECLARE_UNIT_FAMILY(GasAmountPerMin_T)        // 181
HGPORO_DECLARE_UNIT_FAMILY(PercentPerMin_T)          // 182
HGPORO_DECLARE_UNIT_FAMILY(PercentPerMinSquared_T)   // 183
HGPORO_DECLARE_UNIT_FAMILY(PercentFullScale_T)       // 184
HGPORO_DECLARE_UNIT_FAMILY(PercentFullScalePerMin_T) // 185
HGPORO_DECLARE_UNIT_FAMILY(Degrees_T)                // 400
HGPORO_DECLARE_UNIT_FAMILY(Minutes_T)                // 401
HGPORO_DECLARE_UNIT_FAMILY(Seconds_T)                // 402
HGPORO_DECLARE_UNIT_FAMILY(Dynes_per_cm_T)           // 406
HGPORO_DECLARE_UNIT_FAMILY(Grams_per_mL_T)           // 407
HGPORO_DECLARE_UNIT_FAMILY(uL_per_pF_T)              // 408
HGPORO_DECLARE_UNIT_FAMILY(microMetersHg_T)          // 410
HGPORO_DECLARE_UNIT_FAMILY(Picofarad_T)              // 412
HGPORO_DECLARE_UNIT_FAMILY(MinutesPerDecade_T)       // 413
HGPORO_DECLARE_UNIT_FAMILY(millidarcy_T)             // 414
#undef HGPORO_DECLARE_UNIT_FAMILY

// Fills in the placeholders of the logarithm and square-root families from the scales of the gas
// pressure and gas amount families. Runs once; every Instance accessor of those families calls it
// before registering, so no conversion ever sees a placeholder.
void CompleteDerivedUnitTables();

// Registers all families, in table order: the program does this at start-up, before any window.
void RegisterAllUnitFamilies();

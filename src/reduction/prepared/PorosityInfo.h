#pragma once
// One row of prepared data: 27 single-precision columns, numbered as report items, statistical
// process control and user scripts address them. Every value is computed in double precision and
// stored as f32.
#include <array>

enum EPorosityColumn : int {
    COL_PRESSURE = 0,
    COL_CUMULATIVE_VOLUME = 1,
    COL_UNCORRECTED_VOLUME = 2,
    COL_PORE_DIAMETER = 3,
    COL_MEAN_DIAMETER = 4,
    COL_INCREMENTAL_VOLUME = 5,
    COL_DIFFERENTIAL_VOLUME = 6,
    COL_LOG_DIFFERENTIAL_VOLUME = 7,
    COL_CUMULATIVE_AREA = 8,
    COL_INCREMENTAL_AREA = 9,
    COL_CUMULATIVE_PERCENT = 10,
    COL_INCREMENTAL_PERCENT = 11,
    COL_DIFFERENTIAL_PERCENT = 12,
    COL_DIFFERENTIAL_AREA = 13,
    COL_REFERENCE_DIFFERENCE_PERCENT = 14,
    COL_REFERENCE_DIFFERENCE_VOLUME = 15,
    COL_REFERENCE_DIFFERENCE_AREA = 16,
    COL_SPEC_LIMIT_DEVIATION_PERCENT = 17,
    COL_SPEC_LIMIT_DEVIATION_VOLUME = 18,
    COL_SPEC_LIMIT_DEVIATION_AREA = 19,
    COL_VOID_REMAINING_PERCENT = 20,
    COL_PARTICLE_DIAMETER = 21,
    COL_DENSITY_AT_PRESSURE = 22,
    COL_CUMULATIVE_NUMBER_PERCENT = 23,
    COL_INCREMENTAL_NUMBER_PERCENT = 24,
    COL_POROSITY_AT_PRESSURE = 25,
    COL_ELAPSED_MINUTES = 26,
    POROSITY_COLUMN_COUNT = 27,
};

struct CPorosityInfo {
    std::array<float, POROSITY_COLUMN_COUNT> column{};

    double Get(int c) const { return column[static_cast<std::size_t>(c)]; }
    void Set(int c, double value) { column[static_cast<std::size_t>(c)] = static_cast<float>(value); }
    bool operator==(const CPorosityInfo& other) const = default;

    template <class Ar> void Fields(Ar& ar) { ar(column); }
};

#pragma once
// Conditions records as files from elsewhere hold them: a pressure table whose stored last
// low-pressure row was edited by hand, or an old version-1 table, inside otherwise ordinary
// conditions. The program itself never writes either.
#include "sample/conditions/T2AnalysisCond.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace NConditionsBytes {

inline std::string RecordOf(CDataContainer& record) {
    std::ostringstream os(std::ios::binary);
    record.Write(os);
    return os.str();
}

// The conditions' record with the pressure table's record replaced by tableRecord.
inline std::string WithTableRecord(CT2AnalysisCond& conditions, const std::string& tableRecord) {
    const std::string all = RecordOf(conditions);
    const std::string table = RecordOf(conditions.m_pressureTable);
    const std::size_t at = all.find(table);
    EXPECT_NE(at, std::string::npos);
    EXPECT_EQ(all.find(table, at + 1), std::string::npos) << "the table's record is found once";
    if (at == std::string::npos)
        return all;
    return all.substr(0, at) + tableRecord + all.substr(at + table.size());
}

// The conditions' record, its table storing `stored` as the last low-pressure row.
inline std::string WithStoredLastRow(CT2AnalysisCond& conditions, WORD stored) {
    std::string table = RecordOf(conditions.m_pressureTable);
    table[table.size() - 2] = static_cast<char>(stored & 0xFF);
    table[table.size() - 1] = static_cast<char>(stored >> 8);
    return WithTableRecord(conditions, table);
}

// A version-1 table record: pressures as f32, the last low-pressure row counted from one.
inline std::string VersionOneTable(const std::vector<float>& pressures, double fill, WORD storedFromOne) {
    std::string bytes;
    const auto put = [&bytes](const void* data, std::size_t size) {
        bytes.append(static_cast<const char*>(data), size);
    };
    const std::uint8_t version = 1;
    const auto count = static_cast<std::uint16_t>(pressures.size());
    const std::uint32_t reserved = 0;
    put(&version, 1);
    put(&count, 2);
    put(&reserved, 4);
    for (float p : pressures)
        put(&p, 4);
    put(&fill, 8);
    put(&storedFromOne, 2);
    return bytes;
}

} // namespace NConditionsBytes

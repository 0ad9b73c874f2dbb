/*
 * Stores every cell write in one map, so a test can pass it to export code and look the cells up
 * afterwards. A second write to a cell replaces the first, even when the kind of value differs.
 */
#pragma once
// A cell sink that keeps what the items wrote, by (row, column), for the export tests.
#include "reportsys/model/XlsCellSink.h"

#include <map>
#include <string>
#include <utility>
#include <variant>

class CXlsRecorder : public IXlsCellSink {
public:
    using Cell = std::variant<std::string, double>;

    void WriteText(int row, int column, const CStr& text) override {
        cells[{row, column}] = std::string(text.GetNarrow());
    }
    void WriteNumber(int row, int column, double value) override { cells[{row, column}] = value; }

    bool Has(int row, int column) const { return cells.count({row, column}) != 0; }
    std::string Text(int row, int column) const {
        const auto it = cells.find({row, column});
        return it != cells.end() && std::holds_alternative<std::string>(it->second)
                   ? std::get<std::string>(it->second)
                   : std::string("<none>");
    }
    // Mirrors Text(): -12345.0 means no number is stored there.
    double Number(int row, int column) const {
        const auto it = cells.find({row, column});
        return it != cells.end() && std::holds_alternative<double>(it->second) ? std::get<double>(it->second)
                                                                               : -12345.0;
    }

    std::map<std::pair<int, int>, Cell> cells;
};

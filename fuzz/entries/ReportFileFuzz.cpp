// Report files: read whole; a report that reads is written again and must read back.
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTargets.h"

#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportHeaderData.h"
#include "reportsys/model/ReportImageData.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTextData.h"

#include <sstream>

namespace NFuzz {
namespace {

// Returns the item under its own type, so that a call such as SetText or SetTitle can follow
// directly on the result.
template <class Item> Item* Place(Item* item, const char16_t* name, RECT rect, DWORD id) {
    item->SetName(CStr(name));
    item->SetRect(rect, false);
    item->SetId(id);
    return item;
}

// One report type with an item of every kind over one column.
void BuildReport(CReportModel& model) {
    model.SetTitle(CStr(u"Fuzz seed"));
    // This one column goes to the table, to the curve (twice) and to the surface, so the written
    // report refers to the same data from several places.
    CDataSetColumn* column = model.NewColumn();
    const double values[] = {1.5, -2.0, 1e-3};
    column->SetNumbers(values, 3);
    column->SetName(CStr(u"Pressure"));
    CReportTypeData* type = model.AddReportType(CStr(u"Summary"));
    type->SetCaption(CStr(u"Caption"));
    Place(type->AddText(), u"text", RECT{75, 25, 775, 50}, 101)->SetText(CStr(u"Report text"));
    CReportTableData* table = Place(type->AddTable(), u"table", RECT{75, 60, 775, 90}, 102);
    table->SetTitle(CStr(u"Table"));
    table->AddColumn(-1, CStr(u"Column"), column);
    CReportGraphData* graph = Place(type->AddGraph(), u"graph", RECT{75, 100, 775, 400}, 103);
    graph->AddAxis(GRAPH_AXIS_BOTTOM, 1, CStr(u"X"));
    graph->AddCurve(CStr(u"curve"), column, 1, column, 1, nullptr, 0);
    graph->AddOverlayLine(2.0, 1.0, 1, 1);
    graph->CreateSurface(1, 1, 1)->AddColumn(column);
    // Top and bottom are both 25, so the header goes into the seed with a height of zero.
    Place(type->AddHeader(), u"header", RECT{75, 25, 775, 25}, 104);
    // The other items are made by the type's own Add calls; this one is made here and held by the
    // unique_ptr until release() hands the bare pointer to InsertItem, so it is not deleted at the
    // end of the function.
    auto image = std::make_unique<CReportImageData>();
    Place(image.get(), u"image", RECT{325, 420, 525, 450}, 105);
    type->InsertItem(image.release(), CStr(u"image"), true);
}

} // namespace

// Input that does not read, or a model that does not write, ends the run quietly. Only a failure
// to read back what Write has just produced counts as an error; the contents of the two models are
// not compared.
int ReportFile(const std::uint8_t* data, std::size_t size) {
    CReportModel model;
    std::istringstream is(std::string(AsText(data, size)), std::ios::binary);
    if (!model.Read(is))
        return 0;
    std::ostringstream os(std::ios::binary);
    if (!model.Write(os))
        return 0;
    // A fresh model is used so that nothing left from the first reading can help the second.
    CReportModel again;
    std::istringstream written(os.str(), std::ios::binary);
    Check(again.Read(written), "a report file the program wrote does not read back");
    return 0;
}

// Both seeds come from Write itself, so they follow the file format when it changes: one of a
// model with nothing added, one with the items of BuildReport.
std::vector<std::string> ReportFileSeeds() {
    std::vector<std::string> seeds;
    CReportModel empty;
    std::ostringstream first(std::ios::binary);
    empty.Write(first);
    seeds.push_back(first.str());
    CReportModel model;
    BuildReport(model);
    std::ostringstream second(std::ios::binary);
    model.Write(second);
    seeds.push_back(second.str());
    return seeds;
}

} // namespace NFuzz

/*
 * Checks the XML text that the report model produces. The first five tests build a small
 * CReportModel, turn it into text with ToXml and compare it, after Body has removed the layout,
 * with literal markup. Each of them ends by saving the same model to disk and running the external
 * xmllint tool on the file. The last test leaves the model out: it drives CXmlTextWriter directly,
 * builds the same tree in pugixml step by step, and requires both outputs to match byte for byte,
 * layout included.
 */
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportHeaderData.h"
#include "reportsys/model/ReportImageData.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTextData.h"
#include "reportsys/model/XmlTextWriter.h"

#include "ReportTestSupport.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>

namespace {

// The three bytes of the UTF-8 byte order mark. The tests compare them with substr(0, 3) of the
// output, so the length here and there must agree.
const std::string kBom = "\xEF\xBB\xBF";

// The document without its BOM and declaration, its lines joined without their indentation.
std::string Body(const std::string& xml) {
    // Starting after the declaration also drops the BOM in front of it. Text without a declaration
    // is taken from its first byte, and a BOM would then stay in the result.
    std::size_t at = xml.find("?>");
    at = at == std::string::npos ? 0 : at + 2;
    std::string out;
    bool lineStart = true;
    for (; at < xml.size(); ++at) {
        const char c = xml[at];
        if (c == '\n' || c == '\r') {
            lineStart = true;
            continue;
        }
        // Only blanks at the start of a line are dropped, so the inner space of "45 %" survives. A
        // line break inside a text would vanish without leaving a space, so the expected strings
        // cannot show one.
        if (lineStart && (c == ' ' || c == '\t'))
            continue;
        lineStart = false;
        out += c;
    }
    return out;
}

// Saves the document and has xmllint check it.
void ExpectWellFormed(const CReportModel& model, const std::string& name) {
    CReportHome home;
    const std::string path = home.Path() + "/" + name + ".xml";
    // A failed save ends only this helper, not the calling test, and keeps the later steps from
    // reading a file that was not written.
    ASSERT_TRUE(model.SaveXmlFile(path));
    const std::string saved = ReadWholeFile(path);
    EXPECT_EQ(saved.substr(0, 3), kBom);
    const std::string command = "xmllint --noout '" + path + "'";
    // The exit status is zero only if xmllint ran and accepted the file, so a machine without the
    // tool fails here too. The saved text is printed on failure.
    EXPECT_EQ(std::system(command.c_str()), 0) << saved;
}

// Fills a new column of the model in one call. The tests never delete the returned pointer, and
// one column may serve several curves, as x does in the curve test.
CDataSetColumn* Numbers(CReportModel& model, std::initializer_list<double> values) {
    CDataSetColumn* column = model.NewColumn();
    const std::vector<double> v(values);
    column->SetNumbers(v.data(), static_cast<int>(v.size()));
    return column;
}

// Appends the strings one by one, so their order in the list is the row order. Columns built this
// way may differ in length, which the option table test relies on.
CDataSetColumn* Texts(CReportModel& model, std::initializer_list<const char16_t*> values) {
    CDataSetColumn* column = model.NewColumn();
    for (const char16_t* text : values)
        column->AppendString(CStr(text));
    return column;
}

TEST(ReportXml, EmptyReportTypeAndTheCaptionOrName) {
    CReportModel model;
    model.SetTitle(CStr(u"R & D"));
    model.AddReportType(CStr(u"Named"));
    // With a caption set, the name "Other" must not appear in the output. The type above has no
    // caption and falls back to its name "Named".
    model.AddReportType(CStr(u"Other"))->SetCaption(CStr(u"Caption"));
    const std::string xml = model.ToXml();
    EXPECT_EQ(xml.substr(0, 3), kBom);
    EXPECT_EQ(Body(xml), "<reportmodel><title>R &amp; D</title><reporttype name=\"Named\" />"
                         "<reporttype name=\"Caption\" /></reportmodel>");
    ExpectWellFormed(model, "empty");
}

TEST(ReportXml, CurveTakesTheShorterColumnAndItsChain) {
    CReportModel model;
    model.SetTitle(CStr(u"T"));
    CReportGraphData* graph = model.AddReportType(CStr(u"G"))->AddGraph();
    graph->SetTitle(CStr(u"Title"));
    graph->SetSubtitle(CStr(u"Sub"));
    graph->AddAxis(GRAPH_AXIS_BOTTOM, 1, CStr(u"Pressure"));
    graph->AddAxis(GRAPH_AXIS_LEFT, 2, CStr(u"Volume"));
    // Three values here against five in y: the curve is cut to three points, so 0.4 and 0.5 must
    // be missing from the expected text. 1e7 is written as 1e+07.
    CDataSetColumn* x = Numbers(model, {1, 2.5, 1e7});
    CDataSetColumn* y = Numbers(model, {0.1, 0.2, 0.3, 0.4, 0.5});
    CRSGraphCurveData* curve = graph->AddCurve(CStr(u"c"), x, 1, y, 2, nullptr, 0);
    auto linked = std::make_unique<CRSGraphCurveData>();
    linked->SetName(CStr(u"l"));
    linked->SetColumn(CURVE_SLOT_X, x, 1);
    // The last argument is the axis number and picks the axistitle. The x values are bound to axis
    // 2 here, so they come out a second time under "Volume". The linked curve is expected as a
    // sibling after its parent, not nested in it.
    linked->SetColumn(CURVE_SLOT_Y, x, 2);
    curve->AddLinkedCurve(std::move(linked));
    // No y column: neither it nor its chain is written.
    CRSGraphCurveData* lone = graph->AddCurve(CStr(u"none"), x, 1, nullptr, 2, nullptr, 0);
    auto hidden = std::make_unique<CRSGraphCurveData>();
    hidden->SetColumn(CURVE_SLOT_X, x, 1);
    hidden->SetColumn(CURVE_SLOT_Y, y, 2);
    // This chained curve has both columns and could be written by itself, so its absence shows
    // that the parent without a y column stops the whole chain.
    lone->AddLinkedCurve(std::move(hidden));
    const std::string expected =
        "<reportmodel><title>T</title><reporttype "
        "name=\"G\"><graph><title>Title</title><subtitle>Sub</subtitle>"
        "<curve><title>c</title><curvedata axistitle=\"Pressure\"><number>1</number><number>2.5</number>"
        "<number>1e+07</number></curvedata><curvedata axistitle=\"Volume\"><number>0.1</number>"
        "<number>0.2</number><number>0.3</number></curvedata></curve>"
        "<curve><title>l</title><curvedata axistitle=\"Pressure\"><number>1</number><number>2.5</number>"
        "<number>1e+07</number></curvedata><curvedata axistitle=\"Volume\"><number>1</number>"
        "<number>2.5</number><number>1e+07</number></curvedata></curve></graph></reporttype></reportmodel>";
    EXPECT_EQ(Body(model.ToXml()), expected);
    ExpectWellFormed(model, "graph");
}

TEST(ReportXml, OptionTableTrimsLabelsAndValues) {
    CReportModel model;
    model.SetTitle(CStr(u"T"));
    CReportTableData* table = model.AddReportType(CStr(u"O"))->AddTable();
    table->SetShowHeader(false);
    table->SetShowTitle(false);
    // "Porosity: " must lose both its blank and its colon, while " Mode" loses only the leading
    // blank.
    table->AddColumn(-1, CStr(), Texts(model, {u"Porosity: ", u" Mode"}));
    // The third value has no label beside it, so "extra" is not written. The blanks around "45 %"
    // go, and "<b>" must come out escaped rather than as a tag.
    table->AddColumn(-1, CStr(), Texts(model, {u" 45 % ", u"<b>", u"extra"}));
    // Checked first because the expected text below holds only for the option form of a table,
    // here two columns with title and header switched off.
    ASSERT_TRUE(table->IsOptionTable());
    EXPECT_EQ(Body(model.ToXml()), "<reportmodel><title>T</title><reporttype name=\"O\"><option_table>"
                                   "<parameter name=\"Porosity\">45 %</parameter>"
                                   "<parameter name=\"Mode\">&lt;b&gt;</parameter>"
                                   "</option_table></reporttype></reportmodel>");
    ExpectWellFormed(model, "option");
}

TEST(ReportXml, TableSkipsHiddenColumnsAndWritesNaNAsEmptyString) {
    CReportModel model;
    model.SetTitle(CStr(u"T"));
    CReportTableData* table = model.AddReportType(CStr(u"Tb"))->AddTable();
    table->SetTitle(CStr(u"Results"));
    table->SetShowTitle(true);
    table->SetShowHeader(true);
    // The backspace in the title must become a space, giving "A B". The NaN row still gets an
    // element, an empty string one, so the rows below it would keep their positions.
    table->AddColumn(-1, CStr(u"A\bB"), Numbers(model, {1.0, std::numeric_limits<double>::quiet_NaN()}));
    // Clears just the visible bit and leaves the other flags alone. The skipped column still uses
    // up its index: the next one is written as column 2, not 1.
    table->AddColumn(-1, CStr(u"Hidden"), Numbers(model, {3.0}))->flags &= ~TABLE_COLUMN_VISIBLE;
    table->AddColumn(-1, CStr(u"C"), Texts(model, {u"x"}));
    // A column without data still writes its title and index, but no values.
    table->AddColumn(-1, CStr(u"Unbound"), nullptr);
    EXPECT_EQ(
        Body(model.ToXml()),
        "<reportmodel><title>T</title><reporttype name=\"Tb\"><table><title>Results</title>"
        "<tablecolumn column=\"0\"><title>A B</title><number>1</number><string /></tablecolumn>"
        "<tablecolumn column=\"2\"><title>C</title><string>x</string></tablecolumn>"
        "<tablecolumn column=\"3\"><title>Unbound</title></tablecolumn></table></reporttype></reportmodel>");
    ExpectWellFormed(model, "table");
}

TEST(ReportXml, TextImageAndHeaderElements) {
    CReportModel model;
    model.SetTitle(CStr(u"T"));
    CReportTypeData* type = model.AddReportType(CStr(u"H"));
    type->AddText()->SetText(CStr(u"Hello"));
    auto image = std::make_unique<CReportImageData>();
    // The file does not exist, yet its path must still be written as the image's text.
    image->LoadFile(CStr(u"/no/such/picture.bmp"));
    // release() gives up the unique_ptr's ownership, so this test must not use or delete the image
    // afterwards.
    type->InsertItem(image.release(), CStr(u"i"), true);
    CReportHeaderData* header = type->AddHeader();
    header->SetTitle(CStr(u"Head"));
    header->AddTable2Row(CStr(u"Sample:"), CStr(u"S1"));
    const std::string body = Body(model.ToXml());
    // Only fragments are compared, so other parts of the header may change without breaking this
    // test. The order of text, image and header is still fixed by the first fragment.
    EXPECT_NE(body.find("<text>Hello</text><image>/no/such/picture.bmp</image><header><image></image>"
                        "<text>Head</text>"),
              std::string::npos)
        << body;
    // Table 2 is a label and value block.
    EXPECT_NE(body.find("<option_table><parameter name=\"Sample\">S1</parameter></option_table>"),
              std::string::npos)
        << body;
    ExpectWellFormed(model, "header");
}

// The export writes its text while it walks the model; the text must stay the document library's
// own saved form, in both forms the program writes, for every character a text or a name can hold.
TEST(ReportXml, TheWrittenTextIsTheDocumentLibrarysSavedForm) {
    std::string every;
    // Starts at 1 because the strings reach pugixml through c_str(), which would end at a NUL.
    // Embedded NULs are tested separately below.
    for (int ch = 1; ch < 256; ++ch)
        every.push_back(static_cast<char>(ch));
    // One output form, described twice: format goes to our writer, indent and flags go to the
    // library's save call. Both halves must describe the same layout or the comparison means
    // nothing.
    struct SCase {
        const char* what;
        CXmlTextWriter::SFormat format;
        const char* indent;
        unsigned flags;
    };
    const SCase cases[] = {
        {"indented", {"  ", false}, "  ", pugi::format_default | pugi::format_write_bom},
        {"export: unindented, CR LF", {"", true}, "\t", pugi::format_write_bom},
    };
    for (const SCase& test : cases) {
        std::string written;
        // No call below writes the BOM or the declaration, yet the library's output has both, so
        // the writer must supply them itself.
        CXmlTextWriter xml(written, test.format);
        pugi::xml_document document;
        pugi::xml_node model = document.append_child("reportmodel");
        xml.BeginElement("reportmodel");
        xml.BeginElement("title");
        xml.Text(every);
        model.append_child("title").append_child(pugi::node_pcdata).set_value(every.c_str());
        xml.EndElement();
        xml.BeginElement("reporttype");
        // Goes before any content of the element, while its start tag is still open. The same
        // bytes are used as for the title because attribute values and texts are escaped by
        // different rules.
        xml.Attribute("name", every);
        pugi::xml_node type = model.append_child("reporttype");
        type.append_attribute("name").set_value(every.c_str());
        xml.BeginElement("string");
        xml.EndElement();
        type.append_child("string");
        xml.BeginElement("parameter");
        xml.Attribute("name", "it's \"A\"");
        // The explicit length 8 keeps the NUL and "here" in the string. The writer must stop at
        // the NUL, to match the "cut" given to the library.
        xml.Text(std::string("cut\0here", 8));
        pugi::xml_node parameter = type.append_child("parameter");
        parameter.append_attribute("name").set_value("it's \"A\"");
        parameter.append_child(pugi::node_pcdata).set_value("cut");
        xml.EndElement();
        xml.BeginElement("mixed");
        xml.Text("line\nbreak");
        xml.BeginElement("inner");
        xml.EndElement();
        // An empty text after a child still counts as a text node in the library's tree, so the
        // writer may not ignore it when it lays out the end tag.
        xml.Text("");
        pugi::xml_node mixed = type.append_child("mixed");
        mixed.append_child(pugi::node_pcdata).set_value("line\nbreak");
        mixed.append_child("inner");
        mixed.append_child(pugi::node_pcdata).set_value("");
        xml.EndElement();
        // Elements of one text, as numbers and titles are written: straight after an open start
        // tag, after a sibling, at a deeper level, and texts that are escaped, cut at a NUL, broken
        // over lines or longer than a line's buffer.
        xml.BeginElement("curvedata");
        xml.Attribute("axistitle", "x");
        pugi::xml_node data = type.append_child("curvedata");
        data.append_attribute("axistitle").set_value("x");
        const std::string texts[] = {"1.5",
                                     "",
                                     "-2.5e-07",
                                     "a<b&c>d",
                                     std::string{'1', '2', '\0', '3'},
                                     "two\nlines",
                                     std::string(300, '7'),
                                     every};
        for (const std::string& text : texts) {
            xml.TextElement("number", text);
            data.append_child("number").append_child(pugi::node_pcdata).set_value(text.c_str());
        }
        xml.BeginElement("deeper");
        xml.TextElement("number", "4");
        xml.EndElement();
        pugi::xml_node deeper = data.append_child("deeper");
        deeper.append_child("number").append_child(pugi::node_pcdata).set_value("4");
        xml.EndElement();
        // The previous call closed curvedata; this one closes the first reporttype, so the next
        // element becomes its sibling.
        xml.EndElement();
        xml.BeginElement("reporttype");
        model.append_child("reporttype");
        // The second reporttype and reportmodel are still open here, so EndDocument has to close
        // both for the texts to match.
        xml.EndDocument();

        std::ostringstream saved;
        document.save(saved, test.indent, test.flags, pugi::encoding_utf8);
        std::string expected;
        for (char ch : saved.str()) {
            // The library ends lines with a bare '\n', so the expected text is converted here.
            // Breaks inside texts such as "line\nbreak" are converted as well, which means the
            // writer must do the same.
            if (ch == '\n' && test.format.crLf)
                expected.push_back('\r');
            expected.push_back(ch);
        }
        EXPECT_EQ(written, expected) << test.what;
    }
}

} // namespace

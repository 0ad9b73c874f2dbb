// Every fault in a script must stop the compiler at the right file and line.
#include "RcError.h"
#include "ScriptDir.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// One faulty script with the diagnostic it must give. The two members with defaults stand last, so
// a row that needs neither companion files nor another error file can stop after the message.
struct SBadScript {
    std::string name;
    std::string script;
    int line;
    std::string message; // a part of the message
    // Companion files as pairs of name and content, written into the same folder as bad.rc.
    std::vector<std::pair<std::string, std::string>> otherFiles = {};
    std::string errorFile = "bad.rc";
};

// The name of each row becomes part of a GoogleTest name, so it must be unique in the table and
// hold only letters, digits and underscores. Rows should contain a single fault, because parsing
// ends at the first exception and a second fault would never be reached.
const std::vector<SBadScript> kBadScripts = {
    {"UnknownKeyword", "STRINGTABLE\nBEGIN\n1 \"a\"\nEND\nFOO 1\n", 5, "unknown keyword or identifier 'FOO'"},
    {"StrayEnd", "STRINGTABLE\nBEGIN\n1 \"a\"\nEND\nEND\n", 5, "unexpected 'END' outside any resource"},
    {"MissingEndOfStringTable", "// c\nSTRINGTABLE\nBEGIN\n1 \"a\"\n", 2, "missing END"},
    {"MissingEndOfDialog", "\n1 DIALOGEX 0,0,10,10\nBEGIN\n LTEXT \"a\",1,0,0,1,1\n", 2, "missing END"},
    {"MissingEndOfPopup", "1 MENU\nBEGIN\n POPUP \"a\"\n BEGIN\n  MENUITEM \"b\", 1\n", 3, "missing END"},
    {"UnterminatedString", "STRINGTABLE\nBEGIN\n1 \"abc\nEND\n", 3, "unterminated string"},
    {"UnknownIdentifier", "STRINGTABLE\nBEGIN\n\n IDS_NOPE \"x\"\nEND\n", 4, "unknown identifier 'IDS_NOPE'"},
    {"StringExpected", "STRINGTABLE\nBEGIN\n1 2\nEND\n", 3, "expected the string text"},
    {"DuplicateString", "STRINGTABLE\nBEGIN\n1 \"a\"\nEND\nSTRINGTABLE\nBEGIN\n1 \"b\"\nEND\n", 7,
     "duplicate string 1 (first defined at"},
    {"DuplicateDialog", "1 DIALOG 0,0,1,1\nBEGIN\nEND\n1 DIALOGEX 0,0,1,1\nBEGIN\nEND\n", 4,
     "duplicate dialog 1"},
    {"DuplicateMenu", "7 MENU\nBEGIN\nEND\n7 MENUEX\nBEGIN\nEND\n", 4, "duplicate menu 7"},
    {"DuplicateFileOfOneType",
     "1 ICON \"a.dat\"\n1 icon \"a.dat\"\n",
     2,
     "duplicate ICON 1",
     {{"a.dat", "x"}}},
    {"MissingFile", "\n1 ICON \"nope.ico\"\n", 2, "cannot find file 'nope.ico'"},
    {"AbsoluteFile", "1 ICON \"/etc/hostname\"\n", 1, "relative to the script"},
    {"BadNumber", "STRINGTABLE\nBEGIN\n12ab \"x\"\nEND\n", 3, "bad number '12ab'"},
    {"EmptyHexNumber", "1 DIALOG 0x, 0, 1, 1\n", 1, "bad number '0x'"},
    {"NumberTooLarge", "1 DIALOG 0x100000000, 0, 1, 1\n", 1, "does not fit in 32 bits"},
    {"ResourceIdOutOfRange", "STRINGTABLE\nBEGIN\n70000 \"x\"\nEND\n", 3, "outside 0..65535"},
    {"NegativeResourceId", "\n-1 MENU\nBEGIN\nEND\n", 2, "outside 0..65535"},
    {"UnknownEscape", "STRINGTABLE\nBEGIN\n1 \"a\\qb\"\nEND\n", 3, "unknown escape sequence \\q"},
    {"LoneSurrogate", "STRINGTABLE\nBEGIN\n1 \"\\uD800x\"\nEND\n", 3, "unpaired surrogate"},
    {"LowSurrogateFirst", "STRINGTABLE\nBEGIN\n1 \"\\uDC00\\uD800\"\nEND\n", 3, "unpaired surrogate"},
    {"OctalEscape", "STRINGTABLE\nBEGIN\n1 \"\\012\"\nEND\n", 3, "octal escapes are not supported"},
    {"ShortUnicodeEscape", "STRINGTABLE\nBEGIN\n1 \"\\u12\"\nEND\n", 3, "bad hexadecimal escape"},
    {"InvalidUtf8", "// fine\n// \xC3\x28 broken\n", 2, "not valid UTF-8"},
    {"UnexpectedCharacter", "STRINGTABLE\nBEGIN\n1 = \"x\"\nEND\n", 3, "unexpected character '='"},
    {"UnterminatedComment", "\n/* open\n\nSTRINGTABLE\n", 2, "unterminated comment"},
    {"IfWithoutEndif", "#define A 1\n#ifdef A\n#if 0\n#endif\n", 2, "#if without #endif"},
    {"EndifWithoutIf", "\n#endif\n", 2, "#endif without #if"},
    {"ElseAfterElse", "#if 1\n#else\n#else\n#endif\n", 3, "#else after #else"},
    {"IfWithoutExpression", "#if\n#endif\n", 1, "#if needs an expression"},
    {"UnknownDirective", "#if 1\n#warning x\n#endif\n", 2, "unknown directive #warning"},
    {"MissingInclude", "\n\n#include \"absent.h\"\n", 3, "cannot find include file 'absent.h'"},
    {"AngleIncludeIsNotLookedForBeside",
     "#include <beside.h>\n",
     1,
     "cannot find include file 'beside.h'",
     {{"beside.h", "#define X 1\n"}}},
    {"SelfInclude", "#include \"bad.rc\"\n", 1, "#include nested too deeply"},
    {"FunctionLikeMacro", "#define F(x) x\n", 1, "macros with parameters are not supported"},
    {"MacroRedefinedDifferently", "#define A 1\n#define A 1\n#define A 2\n", 3, "'A' redefined differently"},
    {"ErrorInsideInclude",
     "#include \"inc.h\"\n",
     2,
     "bad number '0xZZ'",
     {{"inc.h", "#define OK 1\n#define BAD 0xZZ\n"}},
     "inc.h"},
    {"ErrorThroughMacroIsReportedWhereUsed", "#define BAD NOPE\nSTRINGTABLE\nBEGIN\n BAD \"x\"\nEND\n", 4,
     "unknown identifier 'NOPE'"},
    {"UndefinedMacroIsUnknown", "#define A 1\n#undef A\n1 DIALOG A, 0, 1, 1\n", 3, "unknown identifier 'A'"},
    {"UnknownControl", "1 DIALOGEX 0,0,10,10\nBEGIN\n LTEXT \"a\",1,0,0,1,1\n SLIDER 2,0,0,1,1\nEND\n", 4,
     "unknown control statement 'SLIDER'"},
    {"MissingComma", "1 DIALOGEX 0,0,10,10\nBEGIN\n PUSHBUTTON \"a\",1,0,0 1,1\nEND\n", 3, "expected ','"},
    {"TextControlWithoutText", "1 DIALOGEX 0,0,10,10\nBEGIN\n LTEXT 1,0,0,1,1\nEND\n", 3,
     "expected the control text"},
    {"UnknownDialogStatement", "1 DIALOGEX 0,0,10,10\nTITLE \"x\"\nBEGIN\nEND\n", 2,
     "unknown dialog statement 'TITLE'"},
    {"UnknownBareClass", "1 DIALOGEX 0,0,10,10\nBEGIN\n CONTROL \"\",1,WIDGET,0,0,0,1,1\nEND\n", 3,
     "unknown window class 'WIDGET'"},
    {"ClassTheWindowLayerLacks",
     "1 DIALOGEX 0,0,10,10\nBEGIN\n CONTROL \"\",1,\"FancyWidget\",0,0,0,1,1\nEND\n", 3,
     "window class 'FancyWidget' is not implemented by the window layer"},
    {"RichTextBeforeItsControlLands",
     "1 DIALOGEX 0,0,10,10\nBEGIN\n CONTROL \"\",1,\"RichEdit20W\",0,0,0,1,1\nEND\n", 3,
     "window class 'RichEdit20W' is not implemented"},
    {"ControlIdTooLargeForDialog", "1 DIALOG 0,0,10,10\nBEGIN\n EDITTEXT 70000,0,0,1,1\nEND\n", 3,
     "use DIALOGEX"},
    {"NotOutsideStyle", "1 DIALOG NOT 5, 0, 10, 10\n", 1, "NOT is only allowed in a style"},
    {"NotInArithmetic", "1 DIALOGEX 0,0,10,10\nSTYLE 5 + NOT 3\nBEGIN\nEND\n", 2,
     "NOT can only be combined with |"},
    {"UnknownMenuOption", "1 MENU\nBEGIN\n MENUITEM \"a\", 1, DIMMED\nEND\n", 3, "expected a menu option"},
    {"UnknownMenuStatement", "1 MENU\nBEGIN\n ITEM \"a\", 1\nEND\n", 3, "unknown menu statement 'ITEM'"},
    {"MenuCommandTooLarge", "1 MENU\nBEGIN\n MENUITEM \"a\", 70000\nEND\n", 3, "use MENUEX"},
    {"UnknownResourceType", "\n1 DIALGOEX 0, 0, 10, 10\n", 2, "unknown resource type 'DIALGOEX'"},
    {"TruncatedStatement", "1 DIALOG 0, 0,", 1, "found end of file"},
    {"UnknownVersionBlock", "1 VERSIONINFO\nBEGIN\n BLOCK \"Other\"\n BEGIN\n END\nEND\n", 3,
     "unknown version block"},
    {"UnknownVersionStatement", "1 VERSIONINFO\nFILEDATE 1\nBEGIN\nEND\n", 2,
     "unknown VERSIONINFO statement 'FILEDATE'"},
    {"DuplicateVersionInfo", "1 VERSIONINFO\nBEGIN\nEND\n2 VERSIONINFO\nBEGIN\nEND\n", 4,
     "duplicate VERSIONINFO"},
    {"VersionPartTooLarge", "1 VERSIONINFO\nFILEVERSION 1, 70000\nBEGIN\nEND\n", 2, "outside 0..65535"},
    {"DuplicateVersionValue",
     "1 VERSIONINFO\nBEGIN\nBLOCK \"StringFileInfo\"\nBEGIN\nBLOCK \"040904b0\"\nBEGIN\n"
     "VALUE \"A\", \"1\"\nVALUE \"A\", \"2\"\nEND\nEND\nEND\n",
     8, "duplicate version value \"A\""},
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const SBadScript& bad, std::ostream* out) {
    *out << bad.name;
}

// Has no members because each test body makes its own CScriptDir; the class only ties the TEST_P
// body to the rows of the table.
class RcErrorsTest : public testing::TestWithParam<SBadScript> {};

// Parses one row's script and compares the CRcError it throws with the row. A script that parses
// without an exception reaches FAIL, and an exception of another type passes the catch below and
// is reported by GoogleTest as a failure.
TEST_P(RcErrorsTest, StopsAtTheFaultyLine) {
    const SBadScript& bad = GetParam();
    CScriptDir dir;
    // The companions have to exist before the parse. Without a.dat, for example,
    // DuplicateFileOfOneType would run into the fault that MissingFile tests instead of the
    // duplicate.
    for (const auto& [name, text] : bad.otherFiles) {
        dir.Write(name, text);
    }
    dir.Write("bad.rc", bad.script);
    try {
        dir.Parse("bad.rc");
        FAIL() << "the script was accepted";
    } catch (const NRc::CRcError& error) {
        // Only the last path component is compared, so the folder that CScriptDir works in does
        // not matter.
        EXPECT_EQ(std::filesystem::path(error.Pos().file).filename(), bad.errorFile) << error.Diagnostic();
        EXPECT_EQ(error.Pos().line, bad.line) << error.Diagnostic();
        // The row gives just a part of the message, so text that follows it may vary, such as the
        // location after "first defined at".
        EXPECT_NE(std::string(error.what()).find(bad.message), std::string::npos) << error.Diagnostic();
        EXPECT_NE(error.Diagnostic().find(":" + std::to_string(bad.line) + ": error: "), std::string::npos);
    }
}

// Makes one test per row and names it after the row, for example
// BadScripts/RcErrorsTest.StopsAtTheFaultyLine/StrayEnd, so a single case can be chosen with a
// test filter.
INSTANTIATE_TEST_SUITE_P(BadScripts, RcErrorsTest, testing::ValuesIn(kBadScripts),
                         [](const testing::TestParamInfo<SBadScript>& info) { return info.param.name; });

// Kept out of the table because there is no script text and so no line to compare. It checks just
// the exception type; EXPECT_THROW also accepts a type derived from std::runtime_error.
TEST(RcErrors, MissingScriptIsReported) {
    CScriptDir dir;
    EXPECT_THROW(dir.Parse("absent.rc"), std::runtime_error);
}

} // namespace

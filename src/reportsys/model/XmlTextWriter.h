#pragma once
// Writes an XML document as text while the report model walks itself, without building a node tree
// first: the XML export of a long report holds millions of numbers, and a tree of them costs more
// than the text. The text is the document library's own saved form (the byte-order mark, the
// declaration, each element on a line of its own, empty elements as "<name />", texts and attribute
// values escaped as the library escapes them), so files stay as they were.
#include <string>
#include <string_view>
#include <vector>

class CXmlTextWriter {
public:
    struct SFormat {
        // Put before each line's element once per level; empty for no indentation.
        std::string_view indent;
        // Every line feed, in texts too, written as carriage return and line feed.
        bool crLf = false;
    };

    // Starts the document in out (appended to): byte-order mark and declaration.
    CXmlTextWriter(std::string& out, const SFormat& format);

    // Element names are literals of the caller; they are kept until their element ends.
    void BeginElement(const char* name);
    // Before the element's first text or child.
    void Attribute(const char* name, std::string_view value);
    // Text up to its first NUL character, as the document library keeps it.
    void Text(std::string_view value);
    void EndElement();
    // An element that holds one text and nothing else: the same as BeginElement, Text and
    // EndElement, written in one piece, as nearly every element of a long export is (each number).
    void TextElement(const char* name, std::string_view value);
    // Ends the last line; every element must have ended.
    void EndDocument();

private:
    void CloseStartTag();
    void NewLine();
    void Indent();
    void StartLine();
    void Escaped(std::string_view value, bool attribute);
    // The text is written as it stands: no character of it is escaped or turned into CR LF.
    bool IsPlainText(std::string_view value) const;

    std::string& m_out;
    SFormat m_format;
    std::vector<const char*> m_open;
    // The indent string repeated for the deepest level so far: a line's indentation is one append.
    std::string m_indents;
    // The element last begun has not closed its start tag: it has no text or child yet.
    bool m_startOpen = false;
    bool m_newLine = false;
    bool m_indent = true;
};

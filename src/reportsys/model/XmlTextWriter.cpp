/*
 * Appends XML to the caller's string as the calls come in, with no tree behind it. BeginElement
 * leaves its start tag open, so that Attribute can still add to it and EndElement can shorten an
 * empty element; the next text or child closes it. The stack of open names gives the end tags and
 * the depth of indentation, while two flags record whether the next tag starts a new line.
 * Attribute therefore has to come directly after BeginElement or another Attribute.
 */
#include "reportsys/model/XmlTextWriter.h"

#include <algorithm>
#include <cstring>

namespace {

// Control characters are written as character references of two digits; in texts tab, line feed and
// carriage return stand as they are, in attribute values they are escaped too. A text escapes '>',
// an attribute value '"' instead.
bool NeedsEscape(unsigned char ch, bool attribute) {
    // The unsigned type matters: bytes of 128 and above, as in UTF-8 sequences, would be negative
    // in a signed char and be taken for control characters.
    if (ch < 32)
        return attribute || (ch != '\t' && ch != '\n' && ch != '\r');
    return ch == '&' || ch == '<' || (attribute ? ch == '"' : ch == '>');
}

} // namespace

// The string and the characters behind format.indent are referred to, not copied, and must outlive
// the writer.
CXmlTextWriter::CXmlTextWriter(std::string& out, const SFormat& format) : m_out(out), m_format(format) {
    m_out.append("\xEF\xBB\xBF<?xml version=\"1.0\"?>");
    NewLine();
}

void CXmlTextWriter::NewLine() {
    if (m_format.crLf)
        m_out.push_back('\r');
    m_out.push_back('\n');
}

void CXmlTextWriter::Indent() {
    m_out.append(m_indents.data(), m_open.size() * m_format.indent.size());
}

// A tag after an element's tag goes on a line of its own at its level; after a text it follows on.
void CXmlTextWriter::StartLine() {
    if (m_newLine)
        NewLine();
    if (m_indent)
        Indent();
}

void CXmlTextWriter::CloseStartTag() {
    if (!m_startOpen)
        return;
    m_out.push_back('>');
    m_startOpen = false;
}

void CXmlTextWriter::BeginElement(const char* name) {
    // The pending '>' has to come before the line break, and the indentation is taken before the
    // name is pushed, so it counts the parents alone.
    CloseStartTag();
    StartLine();
    m_out.push_back('<');
    m_out.append(name);
    m_open.push_back(name);
    // Depth grows by one per call, so one append is enough: with an indent of two spaces, the
    // first element at level three finds 4 characters, needs 6 and adds 2.
    if (m_indents.size() < m_open.size() * m_format.indent.size())
        m_indents.append(m_format.indent);
    m_startOpen = true;
    m_newLine = true;
    m_indent = true;
}

void CXmlTextWriter::Attribute(const char* name, std::string_view value) {
    m_out.push_back(' ');
    m_out.append(name);
    m_out.append("=\"");
    Escaped(value, true);
    m_out.push_back('"');
}

void CXmlTextWriter::Text(std::string_view value) {
    // Even an empty text closes the start tag, so the element ends as "<a></a>" and not as "<a
    // />".
    CloseStartTag();
    Escaped(value, false);
    m_newLine = false;
    m_indent = false;
}

void CXmlTextWriter::EndElement() {
    if (m_open.empty())
        return;
    const char* name = m_open.back();
    // Popped before StartLine, so that the end tag is indented like its own start tag and not like
    // the children.
    m_open.pop_back();
    if (m_startOpen) {
        m_out.append(" />");
        m_startOpen = false;
    } else {
        StartLine();
        m_out.append("</");
        m_out.append(name);
        m_out.push_back('>');
    }
    m_newLine = true;
    m_indent = true;
}

bool CXmlTextWriter::IsPlainText(std::string_view value) const {
    return std::none_of(value.begin(), value.end(), [this](char ch) {
        const auto byte = static_cast<unsigned char>(ch);
        return NeedsEscape(byte, false) || (byte == '\n' && m_format.crLf);
    });
}

void CXmlTextWriter::TextElement(const char* name, std::string_view value) {
    // Cut before measuring, so that the size and the plain check cover just what is written.
    value = value.substr(0, value.find('\0'));
    const std::size_t nameLength = std::strlen(name);
    const std::size_t indent = m_indent ? m_open.size() * m_format.indent.size() : 0;
    char line[256];
    // '>', CR LF, the indentation, "<name>", the text and "</name>".
    const std::size_t most = 3 + indent + 2 * nameLength + 5 + value.size();
    if (most > sizeof line || !IsPlainText(value)) {
        BeginElement(name);
        Text(value);
        EndElement();
        return;
    }
    char* end = line;
    const auto put = [&end](const char* text, std::size_t length) {
        std::memcpy(end, text, length);
        end += length;
    };
    if (m_startOpen)
        *end++ = '>';
    if (m_newLine) {
        if (m_format.crLf)
            *end++ = '\r';
        *end++ = '\n';
    }
    put(m_indents.data(), indent);
    *end++ = '<';
    put(name, nameLength);
    *end++ = '>';
    put(value.data(), value.size());
    *end++ = '<';
    *end++ = '/';
    put(name, nameLength);
    *end++ = '>';
    m_out.append(line, static_cast<std::size_t>(end - line));
    // The name never went onto m_open, so just the flags have to be left as EndElement leaves
    // them.
    m_startOpen = false;
    m_newLine = true;
    m_indent = true;
}

void CXmlTextWriter::EndDocument() {
    while (!m_open.empty())
        EndElement();
    if (m_newLine)
        NewLine();
    // A second call then adds no further line end.
    m_newLine = false;
}

void CXmlTextWriter::Escaped(std::string_view value, bool attribute) {
    value = value.substr(0, value.find('\0'));
    // Start of the run not yet written. For "a<b" the loop writes "a" and "&lt;" and moves this to
    // 2; the append after the loop writes "b".
    std::size_t plain = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const auto ch = static_cast<unsigned char>(value[i]);
        if (ch == '\n' && m_format.crLf && !attribute) {
            m_out.append(value.data() + plain, i - plain);
            NewLine();
            plain = i + 1;
            continue;
        }
        if (!NeedsEscape(ch, attribute))
            continue;
        m_out.append(value.data() + plain, i - plain);
        plain = i + 1;
        switch (ch) {
        case '&':
            m_out.append("&amp;");
            break;
        case '<':
            m_out.append("&lt;");
            break;
        case '>':
            m_out.append("&gt;");
            break;
        case '"':
            m_out.append("&quot;");
            break;
        default:
            // Just control characters below 32 get here, so two digits are enough: a tab in an
            // attribute becomes "&#09;".
            m_out.append("&#");
            m_out.push_back(static_cast<char>('0' + ch / 10));
            m_out.push_back(static_cast<char>('0' + ch % 10));
            m_out.push_back(';');
        }
    }
    m_out.append(value.data() + plain, value.size() - plain);
}

/*
 * Parses RTF into paragraphs of uniformly formatted runs and writes such a document back as 7-bit
 * RTF. ReadRtf checks the signature and lets CRtfReader walk the bytes once, saving the formatting
 * state at an opening brace and restoring it at the closing one. Text bytes pass through
 * CCodePageDecoder, chosen by the current font or the document, and the resulting characters go to
 * the text, the font table, the colour table or nowhere, depending on the group's destination.
 * WriteRtf works in two passes, since the font and colour tables must stand before the text that
 * refers to them by number.
 */
#include "platform/controls/RichTextRtf.h"

#include "platform/runtime/LogNote.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

// The characters 0x80-0x9F of Windows-1252; the rest of the upper half is Latin-1.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr int kCp1252 = 1252;
constexpr int kCpUtf8 = 65001;
// A font's \fcharset 1: the document's code page.
constexpr int kCharsetDefault = 1;

// Byte 0x93 takes entry 19 of the table, 0x201C, while 0xE9 lies outside the table's range and
// keeps its value as U+00E9.
char16_t FromCp1252(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0)
        return kCp1252High[byte - 0x80];
    return static_cast<char16_t>(byte);
}

// The code page of a font's character set; 0 for the document's own.
int CodePageOfCharset(int charset) {
    // For example, character set 204 selects code page 1251. A number that is not listed gives 0,
    // which makes the caller fall back to the document's code page.
    static const std::map<int, int> kCodePages = {
        {0, 1252},   {2, 1252},   {77, 10000}, {128, 932},  {129, 949},  {130, 1361}, {134, 936},
        {136, 950},  {161, 1253}, {162, 1254}, {163, 1258}, {177, 1255}, {178, 1256}, {186, 1257},
        {204, 1251}, {222, 874},  {238, 1250}, {254, 437},  {255, 850}};
    const auto found = kCodePages.find(charset);
    return found == kCodePages.end() ? 0 : found->second;
}

// The names under which the toolkit's codecs may know a Windows code page.
std::vector<std::string> CodecNames(int codePage) {
    // The names are tried in the order given, so the preferred one stands first. Page 1251 yields
    // windows-1251, cp1251 and IBM1251; the IBM form serves pages such as 437.
    const std::string n = std::to_string(codePage);
    switch (codePage) {
    case kCpUtf8:
        return {"UTF-8"};
    case 932:
        return {"Shift_JIS", "windows-932"};
    case 936:
        return {"GBK", "windows-936"};
    case 949:
        return {"windows-949", "EUC-KR"};
    case 950:
        return {"Big5", "windows-950"};
    case 10000:
        return {"macintosh"};
    default:
        return {"windows-" + n, "cp" + n, "IBM" + n};
    }
}

// Bytes of \'hh escapes (and raw upper-half bytes) in the code page in force, which may take
// two bytes for one character. A code page the toolkit does not know is read as Windows-1252
// and noted in the log, once per text.
class CCodePageDecoder {
public:
    // Called before each byte, so an unchanged page must return early: a flush at that point would
    // drop the first half of a two-byte character.
    void Select(int codePage) {
        if (codePage <= 0)
            codePage = kCp1252;
        if (codePage == m_codePage)
            return;
        // Must come before m_codePage changes, because Flush discards the decoder stored under the
        // old number.
        Flush();
        m_codePage = codePage;
        m_decoder = nullptr;
    }

    // The characters the byte completes (none while a character is still open).
    std::u16string Decode(unsigned char byte) {
        // A byte below 0x80 is taken directly only when no character is open, since it can also be
        // a second byte. In code page 932, 0x83 gives nothing yet, and a following 0x5C goes to
        // the decoder and completes U+30BD.
        if (m_codePage == kCp1252 || (byte < 0x80 && m_pending == 0))
            return {FromCp1252(byte)};
        QStringDecoder* decoder = Decoder();
        if (!decoder)
            return {FromCp1252(byte)};
        const char raw = static_cast<char>(byte);
        const QString text = decoder->decode(QByteArrayView(&raw, 1));
        // The decoder keeps its state between calls; empty output means that it is holding bytes
        // of an unfinished character.
        m_pending = text.isEmpty() ? m_pending + 1 : 0;
        return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                              static_cast<std::size_t>(text.size()));
    }

    // A character left open by the text around it is no character: its bytes are dropped.
    void Flush() {
        if (m_pending == 0)
            return;
        m_pending = 0;
        // A fresh decoder: the old one still holds the open bytes.
        m_decoders.erase(m_codePage);
        // The pointer referred to the entry just erased, so it is cleared and the next byte looks
        // up a new decoder.
        m_decoder = nullptr;
    }

private:
    // Finds or creates the decoder of the current page and remembers it in m_decoder. Null means
    // that the page has no codec and the caller reads the byte as Windows-1252.
    QStringDecoder* Decoder() {
        if (m_decoder)
            return m_decoder;
        auto found = m_decoders.find(m_codePage);
        if (found == m_decoders.end()) {
            QStringDecoder decoder;
            for (const std::string& name : CodecNames(m_codePage)) {
                decoder = QStringDecoder(name.c_str());
                if (decoder.isValid())
                    break;
            }
            if (!decoder.isValid())
                NoteUnknown();
            // Invalid decoders are stored as well, so an unknown page is looked up and logged once
            // instead of at each byte. A std::map keeps its elements in place, so m_decoder stays
            // valid as further pages are added.
            found = m_decoders.emplace(m_codePage, std::move(decoder)).first;
        }
        m_decoder = found->second.isValid() ? &found->second : nullptr;
        return m_decoder;
    }

    void NoteUnknown() const {
        const std::string text = "RTF text in code page " + std::to_string(m_codePage) +
                                 ", which cannot be decoded here, was read as Windows-1252.";
        // The message is plain ASCII, so widening it character by character is enough.
        NPlatform::LogNote(std::u16string(text.begin(), text.end()));
    }

    // The page that the next byte is read in; it is also the key of the decoder that m_decoder
    // points to.
    int m_codePage = kCp1252;
    // The number of bytes the decoder holds for an unfinished character, 0 between characters.
    int m_pending = 0;
    QStringDecoder* m_decoder = nullptr;
    std::map<int, QStringDecoder> m_decoders;
};

// Limits for unusual input: reading stops when a group would open at a nesting of 200, while extra
// letters of a word and extra digits of a number are passed over without being kept.
constexpr int kMaxDepth = 200;
constexpr int kMaxWordLength = 32;
constexpr int kMaxParameterDigits = 10;

// Decides what Char does with a character. Text goes into the paragraph, the two tables collect
// their entries, and Skip and FieldInstruction drop it.
enum class EDestination { Text, Skip, FontTable, ColourTable, FieldInstruction };

// What a brace saves and restores. Values that have to outlast a group, such as the tables and the
// document's code page, are members of the reader instead.
struct SState {
    EDestination destination = EDestination::Text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int font = 0;
    // Counted in half points, so 24 is 12 points, the same size that \plain goes back to.
    int halfPoints = 24;
    int colour = 0;
    int skipCount = 1;
    int align = RICH_ALIGN_LEFT;
    bool ignorableNext = false;
};

struct SColour {
    int red = 0;
    int green = 0;
    int blue = 0;
    // Tells an entry without components, which means the automatic colour, from a real black whose
    // three components are also 0.
    bool set = false;
};

// Reads the text in one forward pass. It holds only a view, so the caller's bytes have to stay in
// place until Run returns.
class CRtfReader {
public:
    explicit CRtfReader(std::string_view text) : m_text(text) {}

    void Run(SRichDocument& out) {
        while (m_pos < m_text.size() && !m_stop) {
            const char ch = m_text[m_pos];
            // A two-byte character cannot continue across a brace, so an open one is dropped here.
            if (ch == '{' || ch == '}')
                m_codec.Flush();
            if (ch == '{') {
                ++m_pos;
                // Stops the reading but keeps what was read so far; the code after the loop still
                // closes the paragraph and hands over the result.
                if (static_cast<int>(m_stack.size()) >= kMaxDepth) {
                    m_stop = true;
                    break;
                }
                // The current state is only copied, not reset, so a group starts with the format
                // around it.
                m_stack.push_back(m_state);
                m_state.ignorableNext = false;
                // The font entry being named starts afresh in every group of the table.
                if (m_state.destination == EDestination::FontTable)
                    m_fontName.clear();
            } else if (ch == '}') {
                ++m_pos;
                EndGroup();
            } else if (ch == '\\') {
                ++m_pos;
                ControlWord();
            } else {
                ++m_pos;
                // Raw line ends merely break up the RTF source. Paragraphs come from \par or from
                // a backslash before the line end.
                if (ch == '\r' || ch == '\n')
                    continue;
                Byte(static_cast<unsigned char>(ch));
            }
        }
        // Text after the last \par has no mark of its own, so it is closed here.
        EndParagraph(true);
        out.paragraphs = std::move(m_paragraphs);
        if (out.paragraphs.empty())
            out.paragraphs.emplace_back();
        // Looked up at the end because \deff stands before the font table that gives its number a
        // name.
        const auto face = m_fonts.find(m_defaultFont);
        if (face != m_fonts.end())
            out.defaultFace = face->second;
    }

private:
    void EndGroup() {
        // A closing brace without an open group ends the reading, and the content up to there is
        // kept.
        if (m_stack.empty()) {
            m_stop = true;
            return;
        }
        // A name that lacks its semicolon is stored when its group closes. This has to happen
        // before the state is restored, as the outer group may no longer be in the font table.
        if (m_state.destination == EDestination::FontTable && !m_fontName.empty())
            StoreFontName();
        m_state = m_stack.back();
        m_stack.pop_back();
    }

    // Files the collected name under the current font number without its closing semicolon and
    // trailing blanks. A number defined twice keeps the later name.
    void StoreFontName() {
        std::u16string name = m_fontName;
        if (!name.empty() && name.back() == u';')
            name.pop_back();
        while (!name.empty() && name.back() == u' ')
            name.pop_back();
        m_fonts[m_fontIndex] = name;
        m_fontName.clear();
    }

    void Byte(unsigned char byte) {
        if (m_pendingSkip > 0) {
            --m_pendingSkip;
            return;
        }
        // Chosen again for each byte, because a \f or a closing brace may have switched the font
        // in between.
        m_codec.Select(CodePageInForce());
        for (const char16_t ch : m_codec.Decode(byte))
            Char(ch);
    }

    // The code page of the font in use (of the font being named inside the font table), else the
    // document's.
    int CodePageInForce() const {
        // Inside the font table the name is written in the character set of the font being
        // defined, so that font decides and not the one used for text.
        const int font = m_state.destination == EDestination::FontTable ? m_fontIndex : m_state.font;
        const auto charset = m_fontCharsets.find(font);
        // With \fcharset204 the page is 1251. Character set 1, an unlisted one or a font without
        // one leads to the document's page.
        if (charset != m_fontCharsets.end() && charset->second != kCharsetDefault) {
            if (const int codePage = CodePageOfCharset(charset->second))
                return codePage;
        }
        return m_codePage;
    }

    void Char(char16_t ch) {
        switch (m_state.destination) {
        case EDestination::Text:
            Append(ch);
            break;
        case EDestination::FontTable:
            if (ch == u';') {
                StoreFontName();
                break;
            }
            // Further characters of an overlong name are ignored, so a table without separators
            // cannot make it grow without end.
            if (m_fontName.size() < 64)
                m_fontName.push_back(ch);
            break;
        case EDestination::ColourTable:
            // The semicolon closes an entry even when nothing was set. In {\colortbl ;\red255;}
            // entry 0 is the automatic colour and entry 1 is red.
            if (ch == u';') {
                m_colours.push_back(m_colour);
                m_colour = SColour{};
            }
            break;
        default:
            break;
        }
    }

    // Resolves the font and colour numbers of the current state through the tables read so far. A
    // font number without an entry leaves the face empty, which stands for the default face.
    SRichRun CurrentFormat() const {
        SRichRun run;
        run.bold = m_state.bold;
        run.italic = m_state.italic;
        run.underline = m_state.underline;
        run.strike = m_state.strike;
        const auto font = m_fonts.find(m_state.font);
        if (font != m_fonts.end())
            run.face = font->second;
        run.halfPoints = m_state.halfPoints;
        // Number 0, a number beyond the table and an entry without components all leave the run
        // with its initial colour fields.
        if (m_state.colour > 0 && static_cast<std::size_t>(m_state.colour) < m_colours.size() &&
            m_colours[static_cast<std::size_t>(m_state.colour)].set) {
            const SColour& c = m_colours[static_cast<std::size_t>(m_state.colour)];
            run.autoColour = false;
            // COLORREF keeps red in the lowest byte: red 255, green 128 and blue 0 give 0x0080FF.
            run.colour = static_cast<COLORREF>(c.red | (c.green << 8) | (c.blue << 16));
        }
        return run;
    }

    void Append(char16_t ch) {
        // A paragraph takes the alignment in force at its text, not that after the last brace.
        m_current.align = m_state.align;
        // The format is built for each character and compared with the last run, so control words
        // that change nothing do not split the text.
        SRichRun format = CurrentFormat();
        std::vector<SRichRun>& runs = m_current.runs;
        if (runs.empty() || !runs.back().SameFormat(format))
            runs.push_back(std::move(format));
        runs.back().text.push_back(ch);
    }

    // With last set, the paragraph is added only if it has text or would be the first. So a text
    // ending in \par does not gain an empty paragraph, whereas a \par always adds one, even
    // without text.
    void EndParagraph(bool last) {
        // At the end of the text the closing braces have already restored an older state, so a
        // paragraph with text keeps the alignment noted by Append.
        if (m_current.runs.empty() || !last)
            m_current.align = m_state.align;
        if (!last || !m_current.runs.empty() || m_paragraphs.empty())
            m_paragraphs.push_back(std::move(m_current));
        // The old value was moved from, so it is replaced by a fresh paragraph before more text
        // arrives.
        m_current = SRichParagraph{};
    }

    // A control word's number: optional minus, at most ten digits, clamped to 32 bits.
    bool Parameter(long long& value) {
        bool negative = false;
        if (m_pos < m_text.size() && m_text[m_pos] == '-') {
            negative = true;
            ++m_pos;
        }
        int digits = 0;
        long long number = 0;
        while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9') {
            // Digits past the tenth are consumed but not counted in, which keeps the value within
            // a long long. Eleven nines become 9999999999 and are then limited to 2147483647.
            if (digits < kMaxParameterDigits)
                number = number * 10 + (m_text[m_pos] - '0');
            ++digits;
            ++m_pos;
        }
        // Without digits value stays untouched, and the caller sees a word without a parameter.
        if (digits == 0)
            return false;
        number = std::min(number, 2147483647LL);
        value = negative ? -number : number;
        return true;
    }

    void ControlWord() {
        if (m_pos >= m_text.size())
            return;
        const char first = m_text[m_pos];
        // Only another \'hh may supply the second byte of an open character; any other control
        // ends it.
        if (first != '\'')
            m_codec.Flush();
        if (!((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z'))) {
            ++m_pos;
            ControlSymbol(first);
            return;
        }
        std::string word;
        while (m_pos < m_text.size() && ((m_text[m_pos] >= 'a' && m_text[m_pos] <= 'z') ||
                                         (m_text[m_pos] >= 'A' && m_text[m_pos] <= 'Z'))) {
            // The rest of an overlong word is still consumed, as it would otherwise turn up as
            // text.
            if (static_cast<int>(word.size()) < kMaxWordLength)
                word.push_back(m_text[m_pos]);
            ++m_pos;
        }
        long long parameter = 0;
        const bool hasParameter = Parameter(parameter);
        // One blank after the word is its delimiter and belongs to it. With two blanks after \b,
        // the second is text.
        if (m_pos < m_text.size() && m_text[m_pos] == ' ')
            ++m_pos;
        if (m_pendingSkip > 0 && word != "bin") {
            --m_pendingSkip;
            return;
        }
        Word(word, hasParameter, parameter);
    }

    void ControlSymbol(char symbol) {
        switch (symbol) {
        case '\'': {
            // An escape cut off by the end of the data moves to the end, which finishes the
            // reading.
            if (m_pos + 2 > m_text.size()) {
                m_pos = m_text.size();
                return;
            }
            const std::string hex(m_text.substr(m_pos, 2));
            m_pos += 2;
            char* end = nullptr;
            const long value = std::strtol(hex.c_str(), &end, 16);
            // Both characters have to be hex digits. After \'4g the two characters are consumed
            // and nothing is added.
            if (end != hex.c_str() + 2)
                return;
            Byte(static_cast<unsigned char>(value));
            return;
        }
        case '*':
            // Only a note for the next control word; Word then turns the group into a skipped one.
            m_state.ignorableNext = true;
            return;
        case '\\':
        case '{':
        case '}':
            Byte(static_cast<unsigned char>(symbol));
            return;
        case '~':
            // Already Unicode, so it goes to Char directly and past the code page decoder.
            Char(u'\u00A0');
            return;
        case '_':
            Char(u'\u2011');
            return;
        case '\r':
        case '\n':
            // A backslash before a line end is a paragraph mark.
            if (m_state.destination == EDestination::Text)
                EndParagraph(false);
            return;
        default:
            return;
        }
    }

    void SkipBinary(long long count) {
        const std::size_t left = m_text.size() - m_pos;
        // A negative count moves nothing and an excessive one stops at the end, so m_pos never
        // passes the size of the text.
        m_pos += static_cast<std::size_t>(std::clamp<long long>(count, 0, static_cast<long long>(left)));
    }

    void Word(const std::string& word, bool hasParameter, long long parameter) {
        const int value = static_cast<int>(std::clamp<long long>(parameter, -2147483647LL, 2147483647LL));
        // A toggle is on without a number or with one other than 0: \b and \b1 switch bold on, \b0
        // switches it off.
        const bool on = !hasParameter || value != 0;
        // Comes before the other checks, because binary data has to be jumped over in any
        // destination.
        if (word == "bin") {
            if (hasParameter)
                SkipBinary(parameter);
            return;
        }
        // The word after \* makes the rest of the group vanish, whatever the word is. The closing
        // brace brings the former destination back.
        if (m_state.ignorableNext) {
            m_state.ignorableNext = false;
            m_state.destination = EDestination::Skip;
            return;
        }
        if (word == "fonttbl") {
            m_state.destination = EDestination::FontTable;
            return;
        }
        if (word == "colortbl") {
            m_state.destination = EDestination::ColourTable;
            m_colour = SColour{};
            return;
        }
        if (word == "fldinst") {
            m_state.destination = EDestination::FieldInstruction;
            return;
        }
        // A field's shown result is ordinary text of the group around it.
        if (word == "fldrslt")
            return;
        // Groups whose content is not part of the running text. The whole word has to match, and
        // the destination lasts until the group closes.
        static const std::array<const char*, 12> skipped = {"pict",    "object",  "stylesheet", "info",
                                                            "header",  "footer",  "headerl",    "headerr",
                                                            "footerl", "footerr", "listtable",  "themedata"};
        for (const char* name : skipped) {
            if (word == name) {
                m_state.destination = EDestination::Skip;
                return;
            }
        }
        // Components are limited to 0 to 255. A control word here marks the entry as set, so only
        // an entry made of a bare semicolon stays automatic.
        if (m_state.destination == EDestination::ColourTable) {
            if (word == "red")
                m_colour.red = std::clamp(value, 0, 255);
            else if (word == "green")
                m_colour.green = std::clamp(value, 0, 255);
            else if (word == "blue")
                m_colour.blue = std::clamp(value, 0, 255);
            m_colour.set = true;
            return;
        }
        if (m_state.destination == EDestination::FontTable) {
            if (word == "f" && hasParameter) {
                // In a table without inner groups the next \f is what ends an unfinished name, so
                // it is stored before the number changes.
                if (!m_fontName.empty())
                    StoreFontName();
                m_fontIndex = value;
            } else if (word == "fcharset" && hasParameter) {
                // Read by CodePageInForce, both for the rest of this name and later for text in
                // the font.
                m_fontCharsets[m_fontIndex] = value;
            } else if (word == "u" && hasParameter) {
                // A face name outside the code page is written as \uN with its stand-ins.
                UnicodeChar(value);
            } else if (word == "uc" && hasParameter) {
                m_state.skipCount = std::clamp(value, 0, 8);
            }
            return;
        }
        if (m_state.destination != EDestination::Text) {
            if (word == "u" && hasParameter)
                m_pendingSkip = std::max(0, m_state.skipCount);
            return;
        }
        TextWord(word, hasParameter, value, on);
    }

    // \uN: the character (a negative N stands for N + 65536), then the stand-ins to pass over.
    void UnicodeChar(int value) {
        // The file's numbers are signed 16-bit values: -4064 becomes 61472, which is U+F020. A
        // character beyond U+FFFF arrives as two such words, one for each surrogate.
        Char(static_cast<char16_t>(value < 0 ? value + 65536 : value));
        m_pendingSkip = std::max(0, m_state.skipCount);
    }

    // Handles the words that act on running text. Toggles and numbers only change m_state, so they
    // end with the group; a word that is not listed has no effect.
    void TextWord(const std::string& word, bool hasParameter, int value, bool on) {
        if (word == "par") {
            EndParagraph(false);
        } else if (word == "line") {
            // A line break inside the paragraph, so no new paragraph starts; WriteEscaped turns it
            // back into \line.
            Char(u'\u2028');
        } else if (word == "tab") {
            Char(u'\t');
        } else if (word == "pard") {
            // Resets the alignment only. Character formatting goes back with \plain.
            m_state.align = RICH_ALIGN_LEFT;
        } else if (word == "ql") {
            m_state.align = RICH_ALIGN_LEFT;
        } else if (word == "qc") {
            m_state.align = RICH_ALIGN_CENTRE;
        } else if (word == "qr") {
            m_state.align = RICH_ALIGN_RIGHT;
        } else if (word == "qj") {
            m_state.align = RICH_ALIGN_JUSTIFY;
        } else if (word == "b") {
            m_state.bold = on;
        } else if (word == "i") {
            m_state.italic = on;
        } else if (word == "ul") {
            m_state.underline = on;
        } else if (word == "ulnone") {
            m_state.underline = false;
        } else if (word == "strike") {
            m_state.strike = on;
        } else if (word == "plain") {
            m_state.bold = m_state.italic = m_state.underline = m_state.strike = false;
            m_state.font = m_defaultFont;
            m_state.halfPoints = 24;
            m_state.colour = 0;
        } else if (word == "f" && hasParameter) {
            m_state.font = value;
        } else if (word == "ansicpg" && hasParameter) {
            // Kept outside the state, so the page holds for the rest of the document, also after
            // the group closes.
            m_codePage = value;
        } else if (word == "mac") {
            m_codePage = 10000;
        } else if (word == "pc") {
            m_codePage = 437;
        } else if (word == "pca") {
            m_codePage = 850;
        } else if (word == "deff" && hasParameter) {
            m_defaultFont = value;
            // Text that comes before any \f uses the default font, so the current state takes the
            // number too.
            m_state.font = value;
        } else if (word == "fs" && hasParameter) {
            // Limits the size to between 1 and 1638 points.
            m_state.halfPoints = std::clamp(value, 2, 3276);
        } else if (word == "cf" && hasParameter) {
            m_state.colour = std::max(0, value);
        } else if (word == "uc" && hasParameter) {
            m_state.skipCount = std::clamp(value, 0, 8);
        } else if (word == "u" && hasParameter) {
            UnicodeChar(value);
        } else if (word == "emdash") {
            Char(u'\u2014');
        } else if (word == "endash") {
            Char(u'\u2013');
        } else if (word == "bullet") {
            Char(u'\u2022');
        } else if (word == "lquote") {
            Char(u'\u2018');
        } else if (word == "rquote") {
            Char(u'\u2019');
        } else if (word == "ldblquote") {
            Char(u'\u201C');
        } else if (word == "rdblquote") {
            Char(u'\u201D');
        }
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
    bool m_stop = false;
    SState m_state;
    // Holds one saved state for each open group, so its size is the nesting depth.
    std::vector<SState> m_stack;
    int m_pendingSkip = 0;
    int m_defaultFont = 0;
    std::map<int, std::u16string> m_fonts;
    std::map<int, int> m_fontCharsets;
    int m_codePage = kCp1252;
    CCodePageDecoder m_codec;
    // The font table entry being defined, not the font of the text, which is in m_state.
    int m_fontIndex = 0;
    std::u16string m_fontName;
    std::vector<SColour> m_colours;
    SColour m_colour;
    std::vector<SRichParagraph> m_paragraphs;
    // The paragraph under construction; it joins m_paragraphs only through EndParagraph.
    SRichParagraph m_current;
};

// Writes text so that CRtfReader gives it back, using 7-bit characters only. The blank after \tab
// and \line is the delimiter, without which a following letter would join the word.
void WriteEscaped(std::string& out, const std::u16string& text) {
    for (char16_t ch : text) {
        switch (ch) {
        case u'\\':
            out += "\\\\";
            break;
        case u'{':
            out += "\\{";
            break;
        case u'}':
            out += "\\}";
            break;
        case u'\t':
            out += "\\tab ";
            break;
        case u'\u2028':
        case u'\n':
            out += "\\line ";
            break;
        // Dropped, so a CR LF pair becomes a single \line.
        case u'\r':
            break;
        default:
            if (ch >= 0x20 && ch < 0x80) {
                out.push_back(static_cast<char>(ch));
            } else {
                out += "\\u" + std::to_string(static_cast<int>(static_cast<std::int16_t>(ch))) + "?";
            }
            break;
        }
    }
}

} // namespace

// The colour value counts only when neither run is automatic, because an automatic run may carry
// any leftover number.
bool SRichRun::SameFormat(const SRichRun& other) const {
    return bold == other.bold && italic == other.italic && underline == other.underline &&
           strike == other.strike && face == other.face && halfPoints == other.halfPoints &&
           autoColour == other.autoColour && (autoColour || colour == other.colour);
}

// Line feeds stand between paragraphs, not after the last one.
std::u16string SRichDocument::PlainText() const {
    std::u16string text;
    for (std::size_t p = 0; p < paragraphs.size(); ++p) {
        if (p > 0)
            text.push_back(u'\n');
        for (const SRichRun& run : paragraphs[p].runs)
            text += run.text;
    }
    return text;
}

bool ReadRtf(std::string_view rtf, SRichDocument& out) {
    // Cleared before the check, so out is empty after a failure too.
    out = SRichDocument{};
    std::size_t start = 0;
    while (start < rtf.size() &&
           (rtf[start] == ' ' || rtf[start] == '\r' || rtf[start] == '\n' || rtf[start] == '\t'))
        ++start;
    // Leading white space is allowed, and the signature is the one condition for success. Damage
    // further on shortens the result but still returns true.
    if (rtf.substr(start, 5) != "{\\rtf")
        return false;
    CRtfReader reader(rtf.substr(start));
    reader.Run(out);
    return true;
}

namespace {

bool IsEmptyParagraph(const SRichParagraph& paragraph) {
    // Also true for a paragraph without runs, since all_of holds on an empty range.
    return std::all_of(paragraph.runs.begin(), paragraph.runs.end(),
                       [](const SRichRun& run) { return run.text.empty(); });
}

} // namespace

std::string WriteRtf(const SRichDocument& document) {
    // Font 0 is the document's default face, under its own name (unnamed when it has none); a run
    // without a face of its own is in it.
    std::vector<std::u16string> fonts{document.defaultFace};
    std::vector<COLORREF> colours;
    for (const SRichParagraph& paragraph : document.paragraphs) {
        for (const SRichRun& run : paragraph.runs) {
            // Each face and colour is listed once, and its place in the list becomes its number.
            // The search is linear, which suits the short lists of ordinary documents.
            if (!run.face.empty() && std::find(fonts.begin(), fonts.end(), run.face) == fonts.end())
                fonts.push_back(run.face);
            if (!run.autoColour && std::find(colours.begin(), colours.end(), run.colour) == colours.end())
                colours.push_back(run.colour);
        }
    }
    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl";
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        out += "{\\f" + std::to_string(i) + "\\fnil ";
        WriteEscaped(out, fonts[i]);
        out += ";}";
    }
    // The lone semicolon makes entry 0 the automatic colour, so the first collected colour has
    // number 1.
    out += "}{\\colortbl ;";
    for (COLORREF c : colours)
        out += "\\red" + std::to_string(c & 0xFF) + "\\green" + std::to_string((c >> 8) & 0xFF) + "\\blue" +
               std::to_string((c >> 16) & 0xFF) + ";";
    out += "}\r\n";
    static const char* const kAlign[] = {"\\ql", "\\qc", "\\qr", "\\qj"};
    // A last paragraph without text is ended as the others are, or it would not be read back.
    const bool endLast = !document.paragraphs.empty() && IsEmptyParagraph(document.paragraphs.back());
    for (std::size_t p = 0; p < document.paragraphs.size(); ++p) {
        const SRichParagraph& paragraph = document.paragraphs[p];
        out += "\\pard";
        // Indexed by the paragraph's alignment, limited to the four entries so that an odd value
        // cannot read past the table.
        out += kAlign[std::clamp(paragraph.align, 0, 3)];
        for (const SRichRun& run : paragraph.runs) {
            const auto font =
                run.face.empty() ? 0 : std::find(fonts.begin(), fonts.end(), run.face) - fonts.begin();
            // \plain clears the previous run's effects, so only those that are on need writing. A
            // bold run of 12 points in font 0 starts with \plain\f0\fs24\b.
            out += "\\plain\\f" + std::to_string(font) + "\\fs" + std::to_string(run.halfPoints);
            if (run.bold)
                out += "\\b";
            if (run.italic)
                out += "\\i";
            if (run.underline)
                out += "\\ul";
            if (run.strike)
                out += "\\strike";
            // The first pass has collected this colour, so the search succeeds; the + 1 allows for
            // entry 0.
            if (!run.autoColour)
                out += "\\cf" + std::to_string(std::find(colours.begin(), colours.end(), run.colour) -
                                               colours.begin() + 1);
            // Ends the last control word. The reader swallows it, so blanks at the start of the
            // run's own text survive.
            out += " ";
            WriteEscaped(out, run.text);
        }
        // A last paragraph with text gets no \par, because the reader closes it at the end of the
        // data. For "a" followed by an empty paragraph two marks are written and two paragraphs
        // come back.
        if (p + 1 < document.paragraphs.size() || endLast)
            out += "\\par\r\n";
    }
    out += "}";
    return out;
}

/*
 * Turns script files of several encodings into UTF-16 text with uniform line ends. ReadScriptFile
 * judges one file: its first bytes select the decoding, and the outcome is a code beside the text.
 * ReadScriptFiles calls it for each path and folds the codes into one verdict, under which a
 * single refusal empties the whole batch. Files that cannot be opened or read are kept apart from
 * that verdict. The message functions turn codes and paths into text for the operator.
 */
#include "udr/hgporo/ScriptFiles.h"

#include "core/storage/FileSpec.h"
#include "platform/runtime/RegularFile.h"
#include "platform/runtime/TextCodec.h"
#include "udr/hgporo/UDRTypeIds.h"

#include <boost/format.hpp>

#include <filesystem>
#include <istream>
#include <iterator>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// Narrow means that no mark was found; ReadScriptFile then chooses between UTF-8 and the Windows
// code page by testing the bytes.
enum class EEncoding { Narrow, Utf8, Utf16LE, Unsupported };

bool StartsWith(const std::string& data, std::string_view mark) {
    return data.size() >= mark.size() && std::string_view(data).substr(0, mark.size()) == mark;
}

// Sets start to the length of the mark, so that the caller can skip it; without a usable mark it
// stays 0.
EEncoding Recognise(const std::string& head, std::size_t& start) {
    start = 0;
    if (StartsWith(head, std::string_view("\xEF\xBB\xBF", 3))) {
        start = 3;
        return EEncoding::Utf8;
    }
    if (StartsWith(head, std::string_view("\xFF\xFE", 2))) {
        start = 2;
        return EEncoding::Utf16LE;
    }
    // The explicit lengths matter for the last mark: it begins with zero bytes, and a view built
    // from the bare literal would be empty and match every file.
    if (StartsWith(head, std::string_view("\xFE\xFF", 2)) ||
        StartsWith(head, std::string_view("\x00\x00\xFE\xFF", 4)))
        return EEncoding::Unsupported;
    return EEncoding::Narrow;
}

// A bare line feed gets a carriage return, a carriage return followed by anything but a line
// feed gets one; a carriage return that ends the text stays as it is.
template <class Text> Text NormaliseLineEnds(const Text& in) {
    using Unit = typename Text::value_type;
    const Unit cr = static_cast<Unit>('\r');
    const Unit lf = static_cast<Unit>('\n');
    Text out;
    out.reserve(in.size() + in.size() / 16);
    // Both tests look at the input and not at the output, so an inserted character is not counted
    // again. "a\nb\rc" becomes "a\r\nb\r\nc", and an existing "\r\n" passes unchanged.
    for (std::size_t i = 0; i < in.size(); ++i) {
        const Unit c = in[i];
        if (c == lf && (i == 0 || in[i - 1] != cr))
            out.push_back(cr);
        out.push_back(c);
        if (c == cr && i + 1 < in.size() && in[i + 1] != lf)
            out.push_back(lf);
    }
    return out;
}

// Strict check: besides the bit patterns it refuses truncated sequences, overlong forms,
// surrogates and codes above 0x10FFFF. Empty text is valid.
bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        int extra = 0;
        std::uint32_t code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        // The last byte of the sequence is at i + extra and must lie inside the text; a lone C3 at
        // the end gives 1 >= 1 and is refused before the loop reads past it.
        if (i + static_cast<std::size_t>(extra) >= text.size())
            return false;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        static constexpr std::uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        // The table is indexed by the number of continuation bytes and holds the smallest code
        // that needs that many. C0 80 decodes to 0, below 0x80, and is refused as overlong; ED A0
        // 80 decodes to 0xD800, a surrogate.
        if (code < kSmallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

bool HasHighBytes(std::string_view bytes) {
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    }
    return false;
}

// The file selector hands paths in their stored form (backslashes); they are opened, named and
// shown as this system writes them.
CStr LocalPathOf(const CStr& path) {
    const CFileSpec spec(path);
    const std::string local = spec.GetLocalPath();
    return local.empty() ? spec.GetDisplayPath() : CStr(NPlatform::Utf8ToUtf16(local));
}

// Only the last extension is removed: "a.b.py" gives "a.b".
CStr BaseName(const CStr& path) {
    const fs::path p(NPlatform::Utf16ToUtf8(path.Value()));
    return CStr(NPlatform::Utf8ToUtf16(p.stem().string()));
}

} // namespace

// False means the file could not be read. A refused file answers true with its code set and text
// left empty, so callers must look at both.
bool ReadScriptFile(const CStr& path, CStr& text, int& code) {
    text = CStr();
    code = kScriptFilesRead;
    const fs::path file(NPlatform::Utf16ToUtf8(path.Value()));
    std::error_code error;
    if (!fs::is_regular_file(file, error))
        return false;
    const std::uintmax_t size = fs::file_size(file, error);
    if (error)
        return false;
    int openError = 0;
    const std::unique_ptr<std::iostream> opened = NPlatform::OpenRegularFile(file.string(), false, openError);
    if (!opened)
        return false;
    std::istream& stream = *opened;
    std::string head(4, '\0');
    stream.read(head.data(), 4);
    // Cut to the bytes really read, so that a file shorter than four bytes is not judged with
    // padding.
    head.resize(static_cast<std::size_t>(stream.gcount()));
    std::size_t start = 0;
    const EEncoding encoding = Recognise(head, start);
    if (encoding == EEncoding::Unsupported) {
        code = kScriptFileUnsupported;
        return true;
    }
    // The mark does not count towards the limit, and exactly kScriptFileLimit bytes still pass.
    if (size - start > kScriptFileLimit) {
        code = kScriptFileTooLarge;
        return true;
    }
    // Reading the head of a file shorter than four bytes sets the fail state, and the seek would
    // fail without this clear.
    stream.clear();
    stream.seekg(static_cast<std::streamoff>(start));
    std::string data((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    if (stream.bad())
        return false;
    if (encoding == EEncoding::Utf16LE) {
        // Units are built low byte first: AC 20 gives 0x20AC. The casts to unsigned char stop a
        // negative char from spreading its sign into the high byte.
        std::u16string units(data.size() / 2, u'\0');
        for (std::size_t i = 0; i < units.size(); ++i)
            units[i] = static_cast<char16_t>(static_cast<unsigned char>(data[2 * i]) |
                                             (static_cast<unsigned char>(data[2 * i + 1]) << 8));
        units = NormaliseLineEnds(units);
        if (HasHighBytes(data))
            code = kScriptFileNotAscii;
        text = CStr(std::move(units));
        return true;
    }
    // Line ends can be handled before decoding because the bytes of a multi-byte UTF-8 sequence
    // are all 0x80 or above, so none looks like a carriage return or line feed.
    data = NormaliseLineEnds(data);
    if (encoding == EEncoding::Utf8) {
        // A file holding nothing but the UTF-8 mark is refused here, while a wholly empty file has
        // no mark and is read as empty text.
        if (data.empty() || !IsValidUtf8(data)) {
            code = kScriptFileNotConverted;
            return true;
        }
        if (HasHighBytes(data))
            code = kScriptFileNotAscii;
        text = CStr(NPlatform::Utf8ToUtf16(data));
        return true;
    }
    // No mark: UTF-8 when it is valid UTF-8, the Windows code page otherwise.
    text = CStr(IsValidUtf8(data) ? NPlatform::Utf8ToUtf16(data) : NPlatform::Cp1252ToUtf16(data));
    return true;
}

SScriptFileBatch ReadScriptFiles(const std::vector<CStr>& paths, int maxFiles) {
    SScriptFileBatch batch;
    std::size_t count = paths.size();
    // Paths beyond the limit are dropped without being opened or reported.
    if (maxFiles > 0 && count > static_cast<std::size_t>(maxFiles))
        count = static_cast<std::size_t>(maxFiles);
    for (std::size_t i = 0; i < count; ++i) {
        const CStr path = LocalPathOf(paths[i]);
        CStr text;
        int code = kScriptFilesRead;
        if (!ReadScriptFile(path, text, code)) {
            batch.unreadable.push_back(path);
            continue;
        }
        const bool refusal = code != kScriptFilesRead && code != kScriptFileNotAscii;
        // MayAdd is true until the first refusal, so that one replaces an earlier notice and later
        // ones change nothing. Codes 2, 4, 3 in turn leave code 4 with the second file's path.
        if (refusal && batch.MayAdd()) {
            batch.code = code;
            batch.codeFile = path;
        } else if (code == kScriptFileNotAscii && batch.code == kScriptFilesRead) {
            batch.code = code;
            batch.codeFile = path;
        }
        if (!refusal)
            batch.files.push_back({BaseName(path), std::move(text)});
    }
    // Files read before or after the refused one are dropped too; the unreadable list stays.
    if (!batch.MayAdd())
        batch.files.clear();
    return batch;
}

CStr ScriptFileMessage(int code, const CStr& file) {
    UINT id = 0;
    switch (code) {
    case kScriptFileNotConverted:
        id = IDS_UDR_FILE_NOT_CONVERTED;
        break;
    case kScriptFileNotAscii:
        id = IDS_UDR_FILE_NOT_ASCII;
        break;
    case kScriptFileUnsupported:
        id = IDS_UDR_FILE_BIG_ENDIAN;
        break;
    case kScriptFileTooLarge:
        id = IDS_UDR_FILE_TOO_LARGE;
        break;
    default:
        return CStr();
    }
    return CStr(FormatFromResource(id) % file);
}

// Applying it again changes nothing, since each line feed then already follows a carriage return.
CStr WithScriptLineEnds(const CStr& text) {
    return CStr(NormaliseLineEnds(text.Value()));
}

CStr ScriptFileUnreadableMessage(const CStr& file) {
    return CStr(FormatFromResource(IDS_UDR_FILE_UNREADABLE) % file);
}

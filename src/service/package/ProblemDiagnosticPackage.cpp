/*
 * Turns a collected package into a zip archive and a report of what is missing.
 * WriteProblemPackage drives it: CPackageWriter adds one source after another, gives each entry a
 * free name, skips sources it has met before and notes failures in the shared outcome without
 * stopping. Only a failure to create or close the archive makes the whole package fail. The
 * settings take a path of their own, through a copy without secrets.
 */
#include "service/package/ProblemDiagnosticPackage.h"

#include "platform/runtime/Profile.h"
#include "platform/runtime/TextCodec.h"
#include "platform/runtime/ZipWriter.h"
#include "service/package/PackageStrings.h"

#include <boost/format.hpp>

#include <algorithm>
#include <filesystem>
#include <set>

namespace {

// Drops a "\r" only when "\n" follows directly: "a\r\nb" becomes "a\nb", while a lone "\r" stays.
std::u16string WithoutCarriageReturns(const CStr& text) {
    std::u16string out;
    const std::u16string& value = text.Value();
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == u'\r' && i + 1 < value.size() && value[i + 1] == u'\n')
            continue;
        out += value[i];
    }
    return out;
}

// Only A to Z change, so the result does not depend on the locale.
std::u16string Lowered(std::u16string text) {
    for (char16_t& ch : text)
        if (ch >= u'A' && ch <= u'Z')
            ch = static_cast<char16_t>(ch - u'A' + u'a');
    return text;
}

// A text as it may stand in a file name: separators, wildcards and control characters become "_".
std::u16string FileNameSafe(std::u16string text) {
    static const std::u16string forbidden = u"/\\:*?\"<>|";
    for (char16_t& ch : text)
        if (ch < 0x20 || ch == 0x7F || forbidden.find(ch) != std::u16string::npos)
            ch = u'_';
    return text;
}

std::string Utf8(const CStr& text) {
    return NPlatform::Utf16ToUtf8(text.Value());
}

CStr FromUtf8(const std::string& text) {
    return CStr(NPlatform::Utf8ToUtf16(text));
}

// The same file however its path is written.
std::string Identity(const CFileSpec& spec) {
    std::error_code error;
    const std::filesystem::path path(spec.GetLocalPath());
    // weakly_canonical also works when the end of the path does not exist. If it fails, the path
    // is only tidied as text, without asking the disk.
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
    return (error ? path.lexically_normal() : canonical).string();
}

// Adds entries under unique names and notes what failed.
class CPackageWriter {
public:
    // The settings file goes in only through AddSettings, with its secrets emptied, also when it
    // was chosen as one of the files.
    CPackageWriter(NPlatform::CZipWriter& zip, SPackageOutcome& outcome, const CFileSpec& settings)
        : m_zip(zip), m_outcome(outcome) {
        // Kept in the same form AddFile compares, so the settings file is recognised under another
        // spelling of its path too.
        if (!settings.GetPath().IsEmpty())
            m_settings = Identity(settings);
    }

    void AddBytes(const CStr& name, const std::string& bytes) {
        // The name is noted only after the zip took the entry, so a failed entry leaves its name
        // free for the next.
        const CStr entry = UniqueEntryName(name, m_names);
        if (!m_zip.AddBytes(Utf8(entry), bytes))
            return Failed();
        m_names.push_back(entry);
    }
    void AddFile(const CFileSpec& file) {
        if (file.GetPath().IsEmpty())
            return;
        const std::string identity = Identity(file);
        // Both cases are skipped without a failure line. The identity is noted before the file is
        // added, so a file that fails is neither tried nor reported a second time.
        if (identity == m_settings || !m_added.insert(identity).second)
            return;
        // Different files may share a name: Run.smp from a second folder goes in as Run_2.smp.
        const CStr entry = UniqueEntryName(file.GetFileName(), m_names);
        if (!m_zip.AddFile(Utf8(entry), file.GetLocalPath()))
            return Failed();
        m_names.push_back(entry);
    }
    void AddSettings(const CFileSpec& settings) {
        if (settings.GetPath().IsEmpty())
            return;
        // When no copy can be made the settings are left out and reported; the file itself is
        // never packed in its place, as that would carry the secrets along.
        const auto copy = NPlatform::CopyProfileWithoutSecrets(settings.GetLocalPath());
        if (!copy) {
            m_outcome.failures.push_back(
                CStr(FormatFromResource(kIdsProbDiagUnreadable) % settings.GetDisplayPath()));
            return;
        }
        AddBytes(settings.GetFileName(), *copy);
    }

private:
    // Takes the zip's error text at once, before another call on it can replace it.
    void Failed() { m_outcome.failures.push_back(FromUtf8(m_zip.Error())); }

    NPlatform::CZipWriter& m_zip;
    SPackageOutcome& m_outcome;
    // Names used in the archive and identities of sources are kept apart: the first make entry
    // names unique, the second stop one source from going in twice.
    std::vector<CStr> m_names;
    std::set<std::string> m_added;
    std::string m_settings;
};

CStr JoinedLines(const std::vector<CStr>& lines) {
    std::u16string text;
    for (const CStr& line : lines) {
        if (!text.empty())
            text += u'\n';
        text += line.Value();
    }
    return CStr(text);
}

} // namespace

std::string BuildUserInformation(const std::array<CStr, 5>& texts, const CStr& description) {
    std::u16string text = u"\uFEFF";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // The labels are consecutive string resources in the order of the texts, so i = 4 takes
        // the fifth. Renumbering one of them would put a wrong label before a text.
        text += CStr(static_cast<UINT>(kIdsProbDiagFirstLabel + i)).Value();
        text += i == 1 ? WithoutCarriageReturns(texts[i]) : texts[i].Value();
        text += u'\n';
    }
    text += CStr(kIdsProbDiagDescriptionLabel).Value() + WithoutCarriageReturns(description) + u'\n';
    return NPlatform::Utf16ToUtf16LeBytes(text);
}

CStr ProposeArchiveName(const CStr& serial, int year, int month, int day) {
    // The filled string is cleaned as a whole before the extension is added, so a serial number
    // such as 12/34 gives 12_34 and cannot introduce a folder.
    const CStr name(FormatFromResource(kIdsProbDiagArchiveName) % serial % year % month % day);
    return CStr(FileNameSafe(name.Value()) + u".zip");
}

CStr UniqueEntryName(const CStr& name, const std::vector<CStr>& taken) {
    const auto isTaken = [&taken](const std::u16string& candidate) {
        const std::u16string lowered = Lowered(candidate);
        return std::any_of(taken.begin(), taken.end(),
                           [&lowered](const CStr& other) { return Lowered(other.Value()) == lowered; });
    };
    if (!isTaken(name.Value()))
        return name;
    const std::u16string& whole = name.Value();
    const auto dot = whole.rfind(u'.');
    // A dot in first place does not start an extension: ".ini" becomes ".ini_2", "README" becomes
    // "README_2", and "log.tar.gz" becomes "log.tar_2.gz".
    const std::u16string stem = dot == std::u16string::npos || dot == 0 ? whole : whole.substr(0, dot);
    const std::u16string extension = stem.size() == whole.size() ? std::u16string() : whole.substr(dot);
    // Ends because taken is finite and each number gives a new candidate.
    for (int n = 2;; ++n) {
        const std::string number = std::to_string(n);
        const std::u16string candidate =
            stem + u'_' + std::u16string(number.begin(), number.end()) + extension;
        if (!isTaken(candidate))
            return CStr(candidate);
    }
}

SPackageOutcome WriteProblemPackage(const CFileSpec& archive, const SProblemPackage& package) {
    SPackageOutcome outcome;
    NPlatform::CZipWriter zip;
    // Without an archive no source is tried; written stays false and the message carries the zip's
    // error.
    if (!zip.Create(archive.GetLocalPath())) {
        outcome.failures.push_back(FromUtf8(zip.Error()));
        outcome.message = CStr(FormatFromResource(kIdsProbDiagFailed) % archive.GetDisplayPath() %
                               JoinedLines(outcome.failures));
        return outcome;
    }
    CPackageWriter writer(zip, outcome, package.settings);
    // Goes in first and so keeps its fixed name; a chosen file called userinformation.txt becomes
    // userinformation_2.txt.
    writer.AddBytes(CStr(kUserInformationName), BuildUserInformation(package.texts, package.description));
    // The chosen files come before the unit's own, so an event log that was also chosen goes in
    // here and is skipped further down.
    for (const CFileSpec& file : package.files)
        writer.AddFile(file);
    writer.AddSettings(package.settings);
    writer.AddFile(package.information);
    writer.AddFile(package.eventLog);
    writer.AddFile(package.calibration);
    // Sources that failed do not change this result; they lead to the incomplete message below,
    // with written still true.
    outcome.written = zip.Close();
    if (!outcome.written) {
        outcome.failures.push_back(FromUtf8(zip.Error()));
        outcome.message = CStr(FormatFromResource(kIdsProbDiagFailed) % archive.GetDisplayPath() %
                               JoinedLines(outcome.failures));
    } else if (!outcome.failures.empty()) {
        outcome.message = CStr(FormatFromResource(kIdsProbDiagIncomplete) % archive.GetDisplayPath() %
                               JoinedLines(outcome.failures));
    }
    return outcome;
}

#pragma once
// Which scripts may run without asking: a script text approved on this computer (its SHA-256 is
// a key of the settings file's section "ScriptApprovals"), or any script of a file in the
// trusted folder ("TrustedScriptFolder" in section "public"). Refusals last for the program's
// run only, so a batch of reports asks once per text.
#include "core/text/Str.h"

#include <set>
#include <string>

class CScriptApprovals {
public:
    // The one store of the program; its refusals last until the program ends.
    static CScriptApprovals& Instance();

    // The hexadecimal SHA-256 of the text in UTF-8 with its line ends as stored.
    static std::string HashOf(const CStr& text);

    bool IsApproved(const CStr& text) const;
    // Stores the hash with the date and the script's name; false when the file was not written.
    bool Approve(const CStr& text, const CStr& name);
    // Whether the file (its local path, as GetLocalPath gives it) lies in the trusted folder or
    // below it, links and ".." resolved on both paths, compared by whole path components.
    bool IsTrustedFile(const CStr& path) const;

    void Refuse(const CStr& text) { m_refused.insert(HashOf(text)); }
    bool WasRefused(const CStr& text) const { return m_refused.count(HashOf(text)) != 0; }
    void ForgetRefusals() { m_refused.clear(); }

private:
    std::set<std::string> m_refused;
};

// Whether path lies inside folder (or is it), by whole components of the canonical paths. Both
// must be absolute local paths; the file-system root as folder holds nothing.
bool IsPathInsideFolder(const std::string& path, const std::string& folder);

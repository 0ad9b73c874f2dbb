#pragma once
// What the file dialog's list shows of a file, asked of the catalogue without a word to the user.
// The list is drawn from inside the toolkit's model call-backs, where a message box (a nested
// event loop) would let the model change under the call that asked: reading a damaged file there
// showed its error once per question and could crash the dialog. A file the catalogue cannot read
// is remembered with the message it gave, for its row and for the moment it is chosen.
#include "core/storage/FileSpec.h"
#include "core/text/Str.h"

#include <cstdint>
#include <map>
#include <set>
#include <vector>

class CMMFileFilter;

class CQuietFileListing {
public:
    // Whether the filter lists the file. A file the catalogue cannot read is listed when its type
    // is offered, so that its row can say so.
    bool Lists(const CMMFileFilter& filter, const CFileSpec& spec);
    // The catalogue's attribute of the file; empty for a file it cannot read.
    CStr Attribute(const CFileSpec& spec, WORD id);
    // The message the catalogue gave reading the file; empty when it gave none or the file changed
    // since.
    CStr Problem(const CFileSpec& spec);
    // As Problem, after reading the file's folder again: for a file the user has just chosen.
    CStr ProblemNow(const CFileSpec& spec);

private:
    struct SProblem {
        std::int64_t lastWrite = 0;
        CStr text;
    };
    // The folder's files read once for this listing.
    void ReadFolder(const CFileSpec& spec);
    void Keep(const std::vector<CStr>& held);

    std::set<CStr> m_readFolders;
    std::map<CStr, SProblem> m_problems;
    // Messages of files not yet asked about.
    std::vector<CStr> m_unclaimed;
};

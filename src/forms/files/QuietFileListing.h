#pragma once
// What the file dialog's list shows of a file, asked of the catalogue without a word to the user.
// The list is drawn from inside the toolkit's model call-backs, where a message box (a nested
// event loop) would let the model change under the call that asked. The catalogue reads a folder
// quietly and keeps, for each file it could not read, the message that says why: for its row, and
// for the moment it is chosen.
#include "core/catalogue/FolderAttrCache.h"
#include "core/storage/FileSpec.h"
#include "core/text/Str.h"
#include "platform/window/FileDialog.h"

#include <memory>
#include <set>
#include <string>
#include <unordered_map>

class CMMFileFilter;

class CQuietFileListing {
public:
    // Whether the filter lists the file. Only plain files are listed (a pipe, a socket or a device
    // never is); a file the catalogue cannot read is listed when its type is offered, so that its
    // row can say so.
    bool Lists(const CMMFileFilter& filter, const CFileSpec& spec);
    // The catalogue's attribute of the file; empty for a file it cannot read, and while the
    // folder's judge is still reading the catalogue.
    CStr Attribute(const CFileSpec& spec, WORD id);
    // Why the catalogue could not read the file; empty when it could or the file changed since.
    CStr Problem(const CFileSpec& spec);
    // As Problem, after reading the file again: for a file the user has just chosen.
    CStr ProblemNow(const CFileSpec& spec);
    // What Lists says of the folder's files the catalogue read as they are now, and Unknown of the
    // others: for a judging thread of the file dialog, which it lets list a large folder without
    // holding the dialog. Where the catalogue has not taken up the folder yet, the judge reads
    // what the folder's database holds itself, in its thread, so that the dialog shows at once.
    // Empty without a catalogue.
    NPlatform::FolderFileJudge FolderJudge(const CMMFileFilter& filter, const CStr& folder);

    // The catalogue's documents of a folder as a judge read them from its database.
    class CFolderReading;

private:
    // The folder's files read once for this listing, where a file is new or changed.
    void ReadFolder(const CFileSpec& spec);
    void CollectKnown(const CFileSpec& spec);
    // wait: a folder whose judge is still reading the catalogue is waited for; otherwise reading
    // is set and nothing is answered.
    std::shared_ptr<const CatalogFileStates> Known(const CFileSpec& spec, bool wait, bool& reading);
    // The catalogue's attributes of a document it read and that has not changed on the disk since;
    // nullptr otherwise. special: the path names a pipe, a socket or a device.
    const CatalogFileState* CurrentDocument(const CFileSpec& spec, bool wait, bool& special, bool& reading);

    // The catalogue's documents of each folder listed, taken once and again after its walk: a list
    // of thousands of files judges each with one look-up instead of reading it.
    // A table is replaced, never changed: a folder's judge in another thread may hold it.
    std::unordered_map<std::u16string, std::shared_ptr<const CatalogFileStates>> m_known;
    std::unordered_map<std::u16string, std::shared_ptr<CFolderReading>> m_readings;
    std::set<CStr> m_readFolders;
};

// A path that names something other than a plain file (a pipe, a socket, a device, also behind a
// link); false for a folder and for a path that does not exist.
bool IsSpecialFile(const CStr& path);
// What choosing such a path says: the file error of a pipe, socket or device.
CStr SpecialFileMessage(const CStr& path);

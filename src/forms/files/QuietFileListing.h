#pragma once
// What the file dialog's list shows of a file, asked of the catalogue without a word to the user.
// The list is drawn from inside the toolkit's model call-backs, where a message box (a nested
// event loop) would let the model change under the call that asked. The folder's judge, in the
// listing's threads, judges each file from what the catalogue holds of it, and reads a file it does
// not hold as it is now itself, quietly, as the catalogue would: the dialog's thread never waits
// for a file of the folder (a share that stopped answering holds the read). For each file it could
// not read it keeps the message that says why: for its row, and for the moment it is chosen. What
// it read goes to the catalogue when the dialog is over, and from there into the folder's
// database. What a row of the list shows is what was found when its file was judged: the list is
// drawn without a look at the disk or at the folder's database.
#include "core/catalogue/FolderAttrCache.h"
#include "core/storage/FileSpec.h"
#include "core/text/Str.h"
#include "platform/window/FileDialog.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class CMMFileFilter;

// What a thread found of a path OK may choose: the checks OK makes on the dialog's thread decide
// from it, without a look at the disk, which a share that does not answer would hold.
struct SChosenFile {
    enum class EKind { Missing, Folder, File, Other };
    EKind kind = EKind::Missing;
    // The folder the path names is there.
    bool folderExists = false;
    // The file's first bytes are a document's.
    bool beginsAsDocument = false;
    // The document's application (attribute 0) and status (attribute 3); empty for a file that is
    // none, or whose attributes could not be read.
    CStr application;
    CStr status;
    // Why the catalogue cannot read the file; empty when it can.
    CStr problem;
};

class CQuietFileListing {
public:
    CQuietFileListing();
    ~CQuietFileListing();
    CQuietFileListing(const CQuietFileListing&) = delete;
    CQuietFileListing& operator=(const CQuietFileListing&) = delete;

    // Whether the filter lists the file. Only plain files are listed (a pipe, a socket or a device
    // never is); a file the catalogue cannot read is listed when its type is offered, so that its
    // row can say so. A file a folder's judge judged is decided from what it found, without a look
    // at the disk; any other file the catalogue does not hold as it is now is read first.
    bool Lists(const CMMFileFilter& filter, const CFileSpec& spec);
    // As Lists for a list of every plain file (a save dialog's): false only for a pipe, a socket or
    // a device.
    bool ListsPlain(const CFileSpec& spec);
    // The catalogue's attribute (application 0, status 3) of the file as it was when judged; empty
    // for a file it cannot read and for one not judged yet.
    CStr Attribute(const CFileSpec& spec, WORD id) const;
    // Why the catalogue could not read the file when it was judged; empty when it could, and for a
    // file not judged yet.
    CStr Problem(const CFileSpec& spec) const;
    // As Problem, after reading the file again: for a file the user has just chosen, whose row
    // shows it so from then on. What ChosenLook found of it answers, where it looked at it.
    CStr ProblemNow(const CFileSpec& spec);
    // The file dialog's look at the paths OK may choose (SFileDialogOptions::okLook), for its
    // thread: each path, and the name it makes with each of the offered extensions (with their
    // dots) where it has none of them, is looked at and its document read.
    std::function<void(const std::vector<std::u16string>& paths)>
    ChosenLook(std::vector<CStr> extensions) const;
    // What the last ChosenLook found of the path; nothing where none looked at it. Taken the first
    // time: the path's row shows it from then on, and the catalogue takes what was read.
    std::optional<SChosenFile> Chosen(const CFileSpec& spec);
    // What Lists says of the folder's files, for a judging thread of the file dialog, which it lets
    // list a large folder without holding the dialog: a file the catalogue does not hold as it is
    // now is read in that thread. Unknown only where the filter compares an application name as the
    // user's language does (Lists then decides from what the judge found). Where the catalogue has
    // not taken up the folder yet, the judge reads what the folder's database holds itself, in its
    // thread, so that the dialog shows at once. Empty without a catalogue.
    NPlatform::FolderFileJudge FolderJudge(const CMMFileFilter& filter, const CStr& folder);
    // As FolderJudge for a list of every plain file (a save dialog's): Listed of a document the
    // catalogue read as it is now, Refused of a pipe, a socket or a device, Unknown of the others.
    NPlatform::FolderFileJudge PlainFolderJudge(const CStr& folder);
    // Has the catalogue write what the listing had it read into each folder's database, one
    // transaction per folder, once the dialog is over: the catalogue writes it meanwhile, and the
    // dialog's close does not wait for it.
    void StoreRead();

    // The catalogue's documents of a folder as a judge read them from its database.
    class CFolderReading;
    // What the rows show of each file judged.
    class CRowTexts;
    // What a judge of one folder uses.
    struct SFolderDocuments;
    // What OK's threads found.
    class CChosenLooks;

private:
    // The one file read when the catalogue does not hold it as it is now: once per change of the
    // file while the listing lives.
    void ReadFile(const CFileSpec& spec);
    // What the catalogue holds of the file now is what its row shows; answers why it could not read it.
    CStr NoteRead(const CFileSpec& spec);
    void CollectKnown(const CFileSpec& spec);
    // reading: the folder's judge is still reading the catalogue, and nothing is answered.
    std::shared_ptr<const CatalogFileStates> Known(const CFileSpec& spec, bool& reading);
    // The catalogue's attributes of a document it read and that has not changed on the disk since;
    // nullptr otherwise. special: the path names a pipe, a socket or a device.
    const CatalogFileState* CurrentDocument(const CFileSpec& spec, bool& special);
    std::shared_ptr<SFolderDocuments> FolderDocuments(const CStr& folder);

    // The catalogue's documents of each folder listed, taken once and again after its walk: a list
    // of thousands of files judges each with one look-up instead of reading it.
    // A table is replaced, never changed: a folder's judge in another thread may hold it.
    std::unordered_map<std::u16string, std::shared_ptr<const CatalogFileStates>> m_known;
    std::unordered_map<std::u16string, std::shared_ptr<CFolderReading>> m_readings;
    // The files the listing had the catalogue read, with their last-write times (seconds and
    // nanoseconds) when read, and their folders.
    std::unordered_map<std::u16string, std::pair<std::int64_t, std::int64_t>> m_read;
    std::set<CStr> m_readFolders;
    std::shared_ptr<CRowTexts> m_rowTexts;
    std::shared_ptr<CChosenLooks> m_chosenLooks;
    std::unordered_map<std::u16string, SChosenFile> m_chosen;
    // Every folder judge made, with what its threads read, for the catalogue at StoreRead.
    std::vector<std::shared_ptr<SFolderDocuments>> m_judged;
};

// What a listing of a folder found of its files, read off the program's thread.
struct SFolderListing {
    // Every document of the folder with its whole attributes: as the folder's database holds it
    // where that is the file as it is now, else as read from the file.
    std::vector<CatalogEntry> documents;
    // Those of them read from their files, which the catalogue takes (TakeListingReads).
    std::vector<CatalogEntry> read;
    // One record (status 128, no attributes, the problem set) per file that begins as a document
    // and could not be read as one.
    std::vector<CatalogRecord> unreadable;
};

// Lists a folder's documents on a thread of its own, as the catalogue's walk finds them, without a
// word to the user and without the catalogue: the folder's database is only read, and a file it
// does not hold as it is now is read itself, quietly, as the file dialog's judges read it. A share
// that stops answering holds that thread, never the program's; the owner looks whether it is done
// and never waits for it, and its end lets the thread go on alone.
class CFolderListingRead {
public:
    explicit CFolderListingRead(const CFileSpec& folder);
    ~CFolderListingRead();
    CFolderListingRead(const CFolderListingRead&) = delete;
    CFolderListingRead& operator=(const CFolderListingRead&) = delete;

    bool IsDone() const;
    // What the listing found, once done; taken once.
    SFolderListing Take();

private:
    struct SState;
    std::shared_ptr<SState> m_state;
};

// Has the catalogue read the files again once their dialog has closed, without the program's
// thread touching them: each is read on a thread nobody waits for, as OK's look reads it (a share
// may hold the read for as long as it likes), and the catalogue takes what was read of a document
// on the program's thread once the read is done. A file that is gone or no document is left to the
// folder's next listing.
void ReadAgainAside(const std::vector<CFileSpec>& files);

// A path that names something other than a plain file (a pipe, a socket, a device, also behind a
// link); false for a folder and for a path that does not exist.
bool IsSpecialFile(const CStr& path);
// What choosing such a path says: the file error of a pipe, socket or device.
CStr SpecialFileMessage(const CStr& path);

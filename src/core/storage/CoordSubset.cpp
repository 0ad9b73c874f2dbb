// Files on disk: paths, INI files, the subset container file with its directory, free list
// and sequential segments, and file attributes.

#include "core/storage/CoordSubset.h"

#include "core/catalogue/BaseRequest.h"
#include "core/catalogue/DataRequest.h"
#include "core/catalogue/FileManager.h"
#include "core/catalogue/Hub.h"
#include "core/runtime/UserMessage.h"
#include "core/storage/FAttrGroup.h"
#include "core/storage/SubsetFile.h"
#include "core/storage/SubsetOptions.h"

#include <utility>

namespace {

CCoordSubset::EditorFrameFactory& FrameFactory() {
    static CCoordSubset::EditorFrameFactory factory = nullptr;
    return factory;
}

// Pairs of subset types of which the second stands for the first.
constexpr std::pair<WORD, WORD> kTypeAliases[] = {{300, 338}, {501, 341}, {625, 635}, {901, 900}};

CCoordSubset::FilePatternSource& PatternSource() {
    static CCoordSubset::FilePatternSource source = nullptr;
    return source;
}

} // namespace

CCoordSubset::FilePatternSource CCoordSubset::SetFilePatternSource(FilePatternSource source) {
    return std::exchange(PatternSource(), source);
}

bool CCoordSubset::HasRelatedFileOfType(const CFileSpec& spec) const {
    const FilePatternSource source = PatternSource();
    if (!source)
        return false;
    for (int type : m_relatedFileTypes) {
        CStr pattern;
        if (source(type, pattern) && spec.HasExtensionOf(pattern))
            return true;
    }
    return false;
}

CCoordSubset::EditorFrameFactory CCoordSubset::SetEditorFrameFactory(EditorFrameFactory factory) {
    return std::exchange(FrameFactory(), factory);
}

CCoordSubset::CCoordSubset(Hub* hub) : CFileMMI(hub) {}

// A null parent is allowed and gives a root without hub or file. The parent's set holds plain
// pointers, which each destructor keeps valid from its side.
CCoordSubset::CCoordSubset(CCoordSubset* parent)
    : CFileMMI(parent ? parent->GetHub() : nullptr), m_parent(parent) {
    if (m_parent)
        m_parent->m_children.insert(this);
}

CCoordSubset::CCoordSubset(Hub* hub, const CFileSpec& spec, int mode, int flag)
    : CFileMMI(hub), m_ownSpec(spec) {
    CFileManager* catalogue = GetCatalogue();
    if (!catalogue)
        return;
    // Held for reading, a file this user may not write is still shown: the catalogue refuses
    // every other kind of open for it.
    const bool readOnly = mode == HUB_READ && spec.FileExists() && !spec.IsWritable(false);
    m_file = catalogue->OpenFile(
        SOpenFileRequest{this, spec, mode, flag, readOnly ? OPEN_KIND_READ_ONLY : OPEN_KIND_READ_WRITE});
    if (!m_file)
        return;
    if (spec.FileExists())
        FillTitleAttributes(*catalogue);
    // Comes after the titles are filled, because the options are chosen by those two attributes.
    AttachFamilyOptions();
}

CCoordSubset::~CCoordSubset() {
    if (m_parent)
        m_parent->m_children.erase(this);
    // Children live on without a parent rather than with a pointer to a dead one.
    for (CCoordSubset* child : m_children)
        child->m_parent = nullptr;
    if (CFileManager* catalogue = GetCatalogue())
        catalogue->ReleaseAll(this);
    m_file = nullptr;
    // Removed only after the release above, since the object may itself have had the scratch file
    // open.
    if (!m_scratchSpec.IsNull())
        m_scratchSpec.Remove();
}

CFileManager* CCoordSubset::GetCatalogue() const {
    return dynamic_cast<CFileManager*>(m_hub);
}

// Uses the global catalogue when the hub is not one; with neither, attribute 0 is set to an empty
// name. The four attributes go out in one Commit, whose result is the answer.
bool CCoordSubset::CommitStandAloneAttributes(CSubsetFile& file, int fileType, const CStr& kindTag,
                                              const CStr& description) {
    const CFileManager* catalogue = GetCatalogue();
    if (catalogue == nullptr)
        catalogue = GetFileCatalogue();
    file.SetAttribute(0, catalogue ? catalogue->GetAppName(fileType) : CStr());
    file.SetAttribute(1, CStr(u"V01.00"));
    file.SetAttribute(2, kindTag);
    file.SetAttribute(4, description);
    return file.Commit();
}

// Attribute 0 must be settled first because attribute 8 falls back to it. If the cache knows a
// name only for 0 and the file has neither, both end up with that name; a value already in the
// file is kept.
void CCoordSubset::FillTitleAttributes(CFileManager& catalogue) {
    const CFileSpec& spec = m_file->GetFileSpec();
    if (m_file->GetAttribute(FATTR_APPNAME).IsEmpty()) {
        const CStr cached = catalogue.GetFileAttribute(spec, FATTR_APPNAME);
        if (!cached.IsEmpty())
            m_file->SetKnownAttribute(FATTR_APPNAME, cached);
    }
    if (m_file->GetAttribute(FATTR_TYPE_APPNAME).IsEmpty()) {
        CStr title = catalogue.GetFileAttribute(spec, FATTR_TYPE_APPNAME);
        if (title.IsEmpty())
            title = m_file->GetAttribute(FATTR_APPNAME);
        if (!title.IsEmpty())
            m_file->SetKnownAttribute(FATTR_TYPE_APPNAME, title);
    }
}

// Only a root carries options, as GetFileContext reads them from there. When the catalogue reports
// a product family for type 0 and the file names one, that name alone decides: if it has no
// options, none are attached and GetFileContext answers with its empty set. Otherwise the
// application name decides, and a file without one gets the current options.
void CCoordSubset::AttachFamilyOptions() {
    if (m_parent)
        return;
    const CFileManager* catalogue = GetCatalogue();
    const CStr family = m_file ? m_file->GetAttribute(FATTR_TYPE_APPNAME) : CStr();
    if (catalogue && catalogue->IsProductFamilyType(0) && !family.IsEmpty()) {
        if (HasSubsetOptions(family))
            m_options = std::make_unique<CSubsetOptions>(*FindSubsetOptions(family));
        return;
    }
    const CStr appName = m_file ? m_file->GetAttribute(FATTR_APPNAME) : CStr();
    if (appName.IsEmpty()) {
        m_options = std::make_unique<CSubsetOptions>(*GetCurrentSubsetOptions());
        return;
    }
    if (!HasSubsetOptions(appName))
        return;
    // A name that has options but is unknown to the catalogue as an application is replaced by the
    // catalogue's name for type 0.
    const CStr name =
        catalogue && !catalogue->IsKnownApplication(appName) ? catalogue->GetAppName(0) : appName;
    m_options = std::make_unique<CSubsetOptions>(*FindSubsetOptions(name));
}

// ---------------------------------------------------------------------------------------------
// Hub

void CCoordSubset::OnNotify(const CHubKey& /*key*/, CBaseRequest& /*event*/) {}

int CCoordSubset::OnQuery(const CHubKey& key, CBaseRequest& request) {
    if (!m_bound)
        return HUB_NO_OBJECTION;
    const int status = GetFileStatus();
    if (key == GetFileKey()) {
        // Data is served under the subset key, so a data request on the file key is left alone
        // before its mode is looked at.
        if (request.GetKind() == REQUEST_DATA)
            return HUB_NO_OBJECTION;
        if (request.GetMode() == HUB_READ)
            return HUB_ACCEPT;
        if (request.GetMode() == HUB_EXCLUSIVE)
            return status == HUB_EXCLUSIVE ? HUB_REFUSE : HUB_ACCEPT;
        return HUB_NO_OBJECTION;
    }
    // Narrower than IsEditable: with HUB_EDIT_WRITE the object is editable but leaves a data
    // request unanswered.
    const bool editing = status == HUB_EXCLUSIVE || status == HUB_EDIT_DETACHED;
    if (key == m_subsetKey && request.GetKind() == REQUEST_DATA && editing)
        return AnswerDataRequest(request);
    return HUB_NO_OBJECTION;
}

// The answer is started only for sub-kind 1 on a real CDataRequest. The stream is tested after
// Write, so a write that reports success but leaves the stream failed is refused as well.
int CCoordSubset::AnswerDataRequest(CBaseRequest& request) {
    auto* data = dynamic_cast<CDataRequest*>(&request);
    if (request.GetSubKind() != 1 || !data)
        return HUB_REFUSE;
    std::iostream& stream = data->StartAnswer();
    return Write(stream) != 0 && stream ? HUB_ACCEPT : HUB_REFUSE;
}

bool CCoordSubset::IsEditable() const {
    const int status = GetFileStatus();
    return status == HUB_EXCLUSIVE || status == HUB_EDIT_DETACHED || status == HUB_EDIT_WRITE;
}

// ---------------------------------------------------------------------------------------------
// Binding

bool CCoordSubset::Bind() {
    return BindFile(true);
}

bool CCoordSubset::BindNoRead() {
    return BindFile(false);
}

// Without a file the object stays unbound, yet OnAfterBind runs and its result is returned; ask
// IsBound whether binding worked. With a file, m_bound is set first, because OnQuery, ReadSubset
// and WriteSubset do nothing for an unbound object and an OnBound override may need them. A failed
// read clears the object but leaves it bound.
bool CCoordSubset::BindFile(bool read) {
    if (CSubsetFile* file = GetSubsetFile()) {
        m_bound = true;
        if (read)
            file->Reopen();
        if (m_hub)
            m_subsetKey = m_hub->Register(this, GetSubsetType(), file->GetFileSpec().GetPath(), HUB_SUBSET);
        OnBound(file);
        if (read && file->ReadSubset(*this, true) == 0)
            Clear();
    }
    m_relatedFileTypes.clear();
    return OnAfterBind();
}

void CCoordSubset::OnBound(CSubsetFile* /*file*/) {}

bool CCoordSubset::OnAfterBind() {
    return false;
}

void CCoordSubset::RekeySubsets() {
    CSubsetFile* file = GetSubsetFile();
    // An object that was never registered has an empty key and is passed over, but its children
    // are still visited.
    if (m_hub && file && !m_subsetKey.IsEmpty()) {
        m_hub->Unregister(this, m_subsetKey);
        m_subsetKey = m_hub->Register(this, GetSubsetType(), file->GetFileSpec().GetPath(), HUB_SUBSET);
    }
    for (CCoordSubset* child : m_children)
        child->RekeySubsets();
}

// ---------------------------------------------------------------------------------------------
// Reading and writing

bool CCoordSubset::ReadSubset(CSubsetFile* file) {
    if (!m_bound || !file)
        return false;
    if (file->ReadSubset(*this, true) != 0)
        return true;
    Clear();
    return false;
}

bool CCoordSubset::WriteSubset(CSubsetFile* file) {
    return m_bound && file && file->WriteSubset(*this);
}

bool CCoordSubset::IsOwnFile(const CFileSpec& spec) const {
    const CSubsetFile* file = GetSubsetFile();
    return spec.IsNull() || (file && spec == file->GetFileSpec());
}

bool CCoordSubset::ReadFromFile(const CFileSpec& spec, int mode) {
    if (!m_bound)
        return false;
    if (IsOwnFile(spec))
        return ReadSubset(GetSubsetFile());
    CFileManager* catalogue = GetCatalogue();
    if (!catalogue)
        return false;
    CSubsetFile* other = catalogue->OpenFile(SOpenFileRequest{this, spec, mode, 0, OPEN_KIND_READ_ONLY});
    if (!other)
        return false;
    CSubsetFile* own = GetSubsetFile();
    // Kept aside so that the own file has the same names after the read, whether it worked or not.
    // An empty name is not put back.
    const CStr appName = own ? own->GetAttribute(FATTR_APPNAME) : CStr();
    const CStr typeName = own ? own->GetAttribute(FATTR_TYPE_APPNAME) : CStr();
    const bool read = ReadSubset(other);
    if (own && !appName.IsEmpty())
        own->SetAttribute(FATTR_APPNAME, appName);
    if (own && !typeName.IsEmpty())
        own->SetAttribute(FATTR_TYPE_APPNAME, typeName);
    catalogue->ReleaseFile(this, other);
    return read;
}

bool CCoordSubset::WriteToFile(const CFileSpec& spec) {
    if (!m_bound)
        return false;
    if (!IsOwnFile(spec))
        return WriteToOtherFile(spec);
    // An object with HUB_EDIT_DETACHED can be edited but not written back to its own file; when a
    // root saves to another file, that status turns into HUB_EXCLUSIVE.
    const int status = GetFileStatus();
    if (status != HUB_EXCLUSIVE && status != HUB_WRITE && status != HUB_EDIT_WRITE)
        return false;
    FlushIfExclusive();
    return WriteAndCommit(GetSubsetFile());
}

bool CCoordSubset::WriteAndCommit(CSubsetFile* file) {
    if (!file)
        return false;
    // A save that failed part-way leaves the file as it was; one that went through is kept, as a
    // file keeps nothing that was not committed.
    if (!WriteSubset(file)) {
        file->Rollback();
        return false;
    }
    // Attributes changed for this save land in the same commit as the document: a commit of their
    // own afterwards could fail with the document already on the disk.
    if (file->HasUncommittedAttributes())
        return file->RollbackUnless(file->Commit());
    return file->RollbackUnless(file->CommitDirectory());
}

// Covers both save as and writing a copy. The target is opened before anything of the object
// changes, and the old file is released only once the new one is committed, so a failure leaves
// the object on its old file.
bool CCoordSubset::WriteToOtherFile(const CFileSpec& spec) {
    CFileManager* catalogue = GetCatalogue();
    if (!catalogue)
        return false;
    CSubsetFile* target = catalogue->OpenFile(this, spec, HUB_EXCLUSIVE, 1);
    if (!target)
        return false;
    target->RemoveSubsetsFrom100();
    // Written as a root, whatever tree it hangs in.
    CCoordSubset* parent = std::exchange(m_parent, nullptr);
    const bool written = WriteAndCommit(target);
    // Restored before the test below, which tells a child from a root by it. While it was null,
    // GetRoot gave this object itself.
    m_parent = parent;
    // A write that failed leaves the object on the file it came from: the new one may hold nothing.
    if (!written || m_parent || IsFileOfDefaultObject()) {
        catalogue->ReleaseFile(this, target);
        return written;
    }
    // Read before the release, which could end the status. HUB_EDIT_WRITE is carried over as it
    // is, HUB_EDIT_DETACHED becomes HUB_EXCLUSIVE, and an object without a file starts with
    // HUB_EXCLUSIVE.
    const int status = m_file ? GetFileStatus() : HUB_EXCLUSIVE;
    if (m_file)
        catalogue->ReleaseFile(this, m_file);
    AdoptFile(target, spec, status == HUB_EDIT_DETACHED ? HUB_EXCLUSIVE : status);
    return true;
}

// The caller releases the old file. m_file has to be set before RekeySubsets, which takes the path
// for the new keys from it.
void CCoordSubset::AdoptFile(CSubsetFile* file, const CFileSpec& spec, int status) {
    m_file = file;
    m_ownSpec = spec;
    if (m_hub)
        m_hub->SetStatus(this, file->GetKey(), status);
    RekeySubsets();
}

bool CCoordSubset::RebindToFile(const CFileSpec& spec, int mode) {
    if (!m_bound)
        return false;
    CFileManager* catalogue = GetCatalogue();
    if (!catalogue)
        return false;
    // Opened before the old file is given up, so a failed open leaves the object where it is.
    CSubsetFile* file = catalogue->OpenFile(this, spec, mode, 1);
    if (!file)
        return false;
    // Opening the file it is already on only changed its status; releasing it would lose it.
    if (m_file && m_file != file)
        catalogue->ReleaseFile(this, m_file);
    AdoptFile(file, spec, mode);
    return true;
}

// False also means that there was nothing to do: unbound, no file, not exclusive or a read-only
// file. WriteToFile therefore goes on whatever the answer.
bool CCoordSubset::FlushIfExclusive() {
    CSubsetFile* file = GetSubsetFile();
    if (!m_bound || !file || GetFileStatus() != HUB_EXCLUSIVE || file->IsReadOnly())
        return false;
    return file->Flush();
}

void CCoordSubset::ReportFileError() {
    if (m_bound)
        return;
    const CFileManager* catalogue = GetCatalogue();
    const CSubsetFile* file = GetSubsetFile();
    // The catalogue is asked first, since a failed open leaves no file to ask. In that case the
    // path comes from m_ownSpec, and a code still 0 gives the message without a reason.
    int code = catalogue ? catalogue->GetLastError() : 0;
    if (code == 0 && file)
        code = file->GetLastError();
    PostFileErrorMessage(code, file ? file->GetFileSpec() : m_ownSpec);
}

// ---------------------------------------------------------------------------------------------
// Editors

bool CCoordSubset::OpenEditor(HWND /*parent*/) {
    return false;
}

CContainer* CCoordSubset::OpenEditorFrame() {
    if (!IsEditable() || !FrameFactory())
        return nullptr;
    return FrameFactory()(*this);
}

CContainer* CCoordSubset::OpenReadOnlyEditorFrame() {
    if (!m_bound || !FrameFactory())
        return nullptr;
    CCoordSubset* root = GetRoot();
    Hub* hub = root->GetHub();
    // The status belongs to the root, so the hold is lowered there, for the whole tree.
    if (!hub || root->GetFileKey().IsEmpty() || !hub->SetStatus(root, root->GetFileKey(), HUB_READ))
        return nullptr;
    // Set before the factory runs, so the frame can see it while it is being made.
    m_shownReadOnly = true;
    return FrameFactory()(*this);
}

bool CCoordSubset::IsHeldForReading() const {
    return m_bound && GetFileStatus() == HUB_READ;
}

bool CCoordSubset::OpenAlternateEditor(HWND parent) {
    return OpenEditor(parent);
}

// The defaults describe an object without pages: count 0, empty titles and no page made. A class
// with pages overrides the three together.
int CCoordSubset::GetEditorPageCount() const {
    return 0;
}

CStr CCoordSubset::GetEditorPageTitle(int /*index*/) const {
    return CStr();
}

bool CCoordSubset::CreateEditorPage(HWND /*parent*/, int /*index*/) {
    return false;
}

void CCoordSubset::OnEditorRefresh(HWND /*window*/, WORD /*flags*/) {}

// ---------------------------------------------------------------------------------------------
// Tree and file facts

CCoordSubset* CCoordSubset::GetRoot() {
    CCoordSubset* node = this;
    while (node->m_parent)
        node = node->m_parent;
    return node;
}

const CCoordSubset* CCoordSubset::GetRoot() const {
    return const_cast<CCoordSubset*>(this)->GetRoot();
}

CSubsetFile* CCoordSubset::GetSubsetFile() const {
    return GetRoot()->m_file;
}

// The object itself is not tested, and types must be equal, without the aliases of IsSubsetType.
// The set is ordered by pointer, so among several matching children the one found does not depend
// on creation order.
CCoordSubset* CCoordSubset::FindChildOfType(WORD code) const {
    for (CCoordSubset* child : m_children) {
        if (child->GetSubsetType() == code)
            return child;
        if (CCoordSubset* found = child->FindChildOfType(code))
            return found;
    }
    return nullptr;
}

CHubKey CCoordSubset::GetFileKey() const {
    const CSubsetFile* file = GetSubsetFile();
    return file ? file->GetKey() : Hub::EmptyKey();
}

int CCoordSubset::GetFileStatus() const {
    if (!m_hub || !GetSubsetFile())
        return HUB_NONE;
    return m_hub->GetStatus(GetRoot(), GetFileKey());
}

const CFileSpec& CCoordSubset::GetFileSpec() const {
    const CSubsetFile* file = GetSubsetFile();
    return file ? file->GetFileSpec() : m_ownSpec;
}

int CCoordSubset::GetFileError() const {
    const CSubsetFile* file = GetSubsetFile();
    return file ? file->GetLastError() : 0;
}

// A recorded error goes first. An unbound object without one gives 0, and a bound one gives 1009
// for a status that may not write, HUB_EDIT_DETACHED included.
int CCoordSubset::GetWriteError() const {
    if (const int error = GetFileError(); error != 0)
        return error;
    if (!m_bound)
        return 0;
    const int status = GetFileStatus();
    const bool writes = status == HUB_EXCLUSIVE || status == HUB_WRITE || status == HUB_EDIT_WRITE;
    return writes ? 0 : kFileErrorReadOnlyHold;
}

CStr CCoordSubset::GetFileTitle() const {
    const CSubsetFile* file = GetSubsetFile();
    if (!file)
        return CStr();
    const CStr& appName = file->GetAttribute(FATTR_APPNAME);
    return appName.IsEmpty() ? file->GetAttribute(FATTR_TYPE_APPNAME) : appName;
}

const CSubsetOptions& CCoordSubset::GetFileContext() const {
    static const CSubsetOptions empty;
    const CCoordSubset* root = GetRoot();
    return root->m_options ? *root->m_options : empty;
}

bool CCoordSubset::IsSubsetType(WORD code) const {
    const WORD own = GetSubsetType();
    if (code == own)
        return true;
    // Works one way: an object of type 300 also counts as 338, while one of type 338 does not
    // count as 300.
    for (const auto& [type, alias] : kTypeAliases) {
        if (own == type && code == alias)
            return true;
    }
    return false;
}

bool CCoordSubset::IsFileOfDefaultObject() const {
    const CFileManager* catalogue = GetCatalogue();
    if (!catalogue)
        return false;
    const CFileSpec& defaultSpec = catalogue->GetDefaultFileSpec(GetSubsetType());
    // Without the null test, an object with neither a file nor a spec could pass for the default
    // one.
    return !defaultSpec.IsNull() && defaultSpec == GetFileSpec();
}

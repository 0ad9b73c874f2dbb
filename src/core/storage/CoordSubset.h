#pragma once
// The file-backed data object: one subset of a subset container file. A root object holds the open
// file it got from the file catalogue; its children share that file. Objects register their file and
// their subset with the change hub, so that several windows can hold one document and agree on who
// may change it, and so that a reader takes an editor's unsaved copy instead of the bytes on disk.
//
// A derived class finishes its own members and then calls Bind (or BindNoRead).
#include "core/catalogue/FileMMI.h"
#include "core/storage/FileSpec.h"
#include "core/text/Str.h"

#include <memory>
#include <set>

class CContainer;
class CFileManager;
class CSubsetFile;
class CSubsetOptions;

class CCoordSubset : public CFileMMI {
public:
    // Unbound, without a file.
    explicit CCoordSubset(Hub* hub);
    // A child: the parent's hub and, once bound, the parent's root's file.
    explicit CCoordSubset(CCoordSubset* parent);
    // Opens the file through the hub's file catalogue (read-write opening) in the mode with the flag.
    // When the open fails the object stays unbound and ReportFileError tells why.
    CCoordSubset(Hub* hub, const CFileSpec& spec, int mode, int flag);
    // Leaves the parent, releases every file the object holds and deletes the scratch file. Children
    // are not destroyed (their owners do that); they are left as roots without a file.
    ~CCoordSubset() override;

    void OnNotify(const CHubKey& key, CBaseRequest& event) override;
    // Access to the file: mode 3 accepted; mode 4 refused while this object edits exclusively (4),
    // accepted otherwise. A data request for the subset while editing (4 or 10) is answered with the
    // object's current data.
    int OnQuery(const CHubKey& key, CBaseRequest& request) override;
    WORD GetSubsetType() const override = 0;

    // Posts the file error of an unbound object; nothing for a bound one.
    virtual void ReportFileError();
    // The null spec or the object's own file: reads again. Another file is opened read-only in the
    // mode, the subset taken from it and the file released; attributes 0 and 8 of the own file stay.
    virtual bool ReadFromFile(const CFileSpec& spec, int mode);
    // The null spec or the own file: writes there (status 4, 9 or 11 needed). Another file: a root
    // moves to it (save as; the file status goes with it except 10), a child or the default object
    // of its type writes a copy there and stays where it is.
    virtual bool WriteToFile(const CFileSpec& spec);
    // Moves to another file without writing; the data stays as it is.
    virtual bool RebindToFile(const CFileSpec& spec, int mode);
    // Flushes the file while this object edits it exclusively.
    virtual bool FlushIfExclusive();
    virtual void OnBound(CSubsetFile* file);
    // Reads through the file, taking another holder's unsaved copy when one is editing. A failed read
    // clears the object.
    virtual bool ReadSubset(CSubsetFile* file);
    virtual bool WriteSubset(CSubsetFile* file);
    virtual bool OpenEditor(HWND parent);
    // An editor container frame on the object when it is editable; none otherwise.
    virtual CContainer* OpenEditorFrame();
    // A frame that only shows the document: the object gives up its editing hold on the file (hub
    // status 3, so it blocks no other window and no run) and the frame made for it is read-only.
    virtual CContainer* OpenReadOnlyEditorFrame();
    // Held for reading only (hub status 3).
    bool IsHeldForReading() const;
    // Given to a read-only frame: its file may not be written or its read failed. Frames made on
    // it are read-only from the start.
    bool IsShownReadOnly() const { return m_shownReadOnly; }
    virtual bool OpenAlternateEditor(HWND parent);
    virtual int GetEditorPageCount() const;
    virtual CStr GetEditorPageTitle(int index) const;
    virtual bool CreateEditorPage(HWND parent, int index);
    virtual void OnEditorRefresh(HWND window, WORD flags);
    virtual CStr GetText() const { return m_text; }
    virtual void SetText(const CStr& text) { m_text = text; }
    // Called last by Bind and BindNoRead, which return its result.
    virtual bool OnAfterBind();

    // Editable while the file status is 4, 10 or 11.
    bool IsEditable() const override;

    bool Bind();
    // As Bind, without reopening the file's stream and without reading.
    bool BindNoRead();
    bool IsBound() const { return m_bound; }

    CCoordSubset* GetParent() const { return m_parent; }
    CCoordSubset* GetRoot();
    const CCoordSubset* GetRoot() const;
    // The root's file; none while it has none.
    CSubsetFile* GetSubsetFile() const;
    // Depth first over the children in set order.
    CCoordSubset* FindChildOfType(WORD code) const;
    const std::set<CCoordSubset*>& GetChildren() const { return m_children; }

    // {0, path} of the root's file; the empty key without a file.
    CHubKey GetFileKey() const;
    const CHubKey& GetSubsetKey() const { return m_subsetKey; }
    // The root's hub status for its file; 0 without a file.
    int GetFileStatus() const;
    // The root file's spec, or the object's own spec without a file.
    const CFileSpec& GetFileSpec() const;
    const CFileSpec& GetOwnSpec() const { return m_ownSpec; }
    int GetFileError() const;
    // Why a write of the own file failed: the file's recorded error, else the read-only hold of an
    // object whose status does not let it write (kFileErrorReadOnlyHold); 0 when neither explains it.
    int GetWriteError() const;
    // Attribute 0 of the root's file, or attribute 8 when 0 is empty; empty without a file.
    CStr GetFileTitle() const;
    // The family options of the root, or a shared empty set when it has none.
    const CSubsetOptions& GetFileContext() const;

    // The own type, or one of the pairs that stand for each other: (300, 338), (501, 341),
    // (625, 635), (901, 900).
    bool IsSubsetType(WORD code) const;
    // The object's file is the default file the catalogue keeps for its type.
    bool IsFileOfDefaultObject() const;

    const std::set<int>& GetRelatedFileTypes() const { return m_relatedFileTypes; }
    // Some related type's file pattern has the spec's extension; false while no main frame (and so
    // no file-type table) is there.
    bool HasRelatedFileOfType(const CFileSpec& spec) const;
    // The file-type table lives with the main frame above this layer; it installs how a type's
    // file pattern (such as *.SMP) is found. The source answers false when it has none.
    using FilePatternSource = bool (*)(int fileType, CStr& pattern);
    static FilePatternSource SetFilePatternSource(FilePatternSource source);
    bool IsShownInContainer() const { return m_shownInContainer != 0; }
    void SetShownInContainer(bool shown) { m_shownInContainer = shown ? 1 : 0; }

    // The hub as the file catalogue; none when the hub is a plain hub or gone.
    CFileManager* GetCatalogue() const;

    // The editor container frames live above this layer; they install how one is made and opened.
    using EditorFrameFactory = CContainer* (*)(CCoordSubset& object);
    static EditorFrameFactory SetEditorFrameFactory(EditorFrameFactory factory);

protected:
    // A stand-alone document (its own file, not part of a sample) names itself in the file's
    // attributes: the program's name for its file type, the format version, its kind tag and its
    // description. Answers whether the file then committed.
    bool CommitStandAloneAttributes(CSubsetFile& file, int fileType, const CStr& kindTag,
                                    const CStr& description);

    // The file a derived object works in; deleted with the object unless it is the null spec.
    CFileSpec m_scratchSpec;
    std::set<int> m_relatedFileTypes;

private:
    bool m_shownReadOnly = false;
    bool BindFile(bool read);
    // Attributes 0 and 8 of an existing file, when empty, from what the folder's cache has.
    void FillTitleAttributes(CFileManager& catalogue);
    void AttachFamilyOptions();
    int AnswerDataRequest(CBaseRequest& request);
    // Registers the subset keys of the object and of its children under the root's current file, so
    // that they answer for the file they are on and not for one they left.
    void RekeySubsets();
    void AdoptFile(CSubsetFile* file, const CFileSpec& spec, int status);
    bool WriteToOtherFile(const CFileSpec& spec);
    // Writes the object into the file and commits it; a failed write is undone.
    bool WriteAndCommit(CSubsetFile* file);
    bool IsOwnFile(const CFileSpec& spec) const;

    bool m_bound = false;
    CCoordSubset* m_parent = nullptr;
    CSubsetFile* m_file = nullptr;
    CHubKey m_subsetKey;
    BYTE m_shownInContainer = 0;
    CStr m_text;
    CFileSpec m_ownSpec;
    std::set<CCoordSubset*> m_children;
    std::unique_ptr<CSubsetOptions> m_options;
};

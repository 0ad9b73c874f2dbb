#pragma once
// The streaming contract of every stored object: a version byte in front of the body, and a stack of
// stream snapshots that editors use as undo points.
#include "core/data/FieldArchive.h"
#include "platform/runtime/WinTypes.h"

#include <cstddef>
#include <deque>
#include <iosfwd>
#include <string>

class CReportTypeData;
class CReportModel;
class CReportDataItemBase;

class CBaseDataContainer {
public:
    virtual ~CBaseDataContainer() = default;

    virtual void Clear() = 0;
    // 0 on failure; a failed read leaves the object cleared.
    virtual WORD Read(std::istream& is);
    virtual WORD Write(std::ostream& os);
    // Exactly the number of bytes Write produces.
    virtual std::size_t GetSize() const = 0;

protected:
    CBaseDataContainer() = default;
    CBaseDataContainer(const CBaseDataContainer&) = default;
    CBaseDataContainer& operator=(const CBaseDataContainer&) = default;

    virtual WORD ReadBody(std::istream& is) = 0;
    virtual WORD WriteBody(std::ostream& os) = 0;
};

class CDataContainer : public CBaseDataContainer {
public:
    CDataContainer() = default;
    // A copy starts with no undo points: they belong to the editing of the original.
    CDataContainer(const CDataContainer& other);
    CDataContainer& operator=(const CDataContainer& other);
    ~CDataContainer() override = default;

    WORD Read(std::istream& is) override;
    // Always writes the current version, whatever version was read.
    WORD Write(std::ostream& os) override;
    // Includes the version byte.
    std::size_t GetSize() const override = 0;

    virtual BYTE GetVersion() const { return 1; }
    // Whether a body newer than GetVersion may still be read.
    virtual bool AcceptVersion(BYTE /*version*/) const { return false; }

    // False when the object could not be written; the block pushed then holds what was written.
    virtual bool PushSnapshot();
    // Reads the object back from the newest snapshot, which stays; 0 when there is none or it fails.
    virtual WORD RestoreSnapshot();
    virtual bool HasSnapshot() const { return !m_snapshots.empty(); }
    virtual void ClearSnapshots();
    virtual void PopSnapshot();

    virtual bool IsEditable() const { return true; }

    // Each returns the last report item it added; by default none, so the item passed in.
    virtual CReportDataItemBase* AddSummaryReportItems(CReportTypeData* reportType, CReportModel* model,
                                                       int options, CReportDataItemBase* after);
    virtual CReportDataItemBase* AddReportItems(CReportTypeData* reportType, CReportModel* model,
                                                CReportDataItemBase* after);

    // The version of the stream being read while ReadBody runs, so that a body reader can branch to
    // older forms; after a write, the version written.
    BYTE GetVersionByte() const { return m_version; }

protected:
    // There is no default body: a record either describes its fields (TPlainRecord) or writes its
    // own reader and writer. Copying raw memory into the fields would tie the file format to the
    // compiler's layout, so the defaults fail.
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;

private:
    WORD FailRead();

    std::deque<std::string> m_snapshots;
    BYTE m_version = 0;
};

// Declares, in a class body, the hooks of a record that writes its own body and lists its settings
// in a report: Clear, GetSize and AddReportItems, then, protected, ReadBody and WriteBody (the
// access stays protected after it). Every record that overrides all five declares them through it
// and defines them in its source file.
#define HG_DATA_CONTAINER_OVERRIDES                                                                          \
    void Clear() override;                                                                                   \
    std::size_t GetSize() const override;                                                                    \
    CReportDataItemBase* AddReportItems(CReportTypeData* reportType, CReportModel* model,                    \
                                        CReportDataItemBase* after) override;                                \
                                                                                                             \
protected:                                                                                                   \
    WORD ReadBody(std::istream& is) override;                                                                \
    WORD WriteBody(std::ostream& os) override;

// A data container whose body is the byte image of its Fields list, with its version as a template
// argument. The derived class supplies Clear and Fields:
//
//     class CPoint : public TPlainRecord<CPoint> {
//     public:
//         template <class Ar> void Fields(Ar& ar) { ar(m_x, m_y); }
//         void Clear() override { m_x = m_y = 0; }
//         double m_x = 0, m_y = 0;
//     };
template <class Derived, BYTE Version = 1> class TPlainRecord : public CDataContainer {
public:
    std::size_t GetSize() const override { return 1 + NFields::FieldsSize(Self()); }
    BYTE GetVersion() const override { return Version; }

protected:
    WORD ReadBody(std::istream& is) override { return NFields::ReadFields(is, Self()) ? 1 : 0; }
    WORD WriteBody(std::ostream& os) override { return NFields::WriteFields(os, Self()) ? 1 : 0; }

private:
    Derived& Self() { return static_cast<Derived&>(*this); }
    const Derived& Self() const { return static_cast<const Derived&>(*this); }
};

/*
 * Keeps the report types and the shared pool of columns, and saves and loads them as tagged
 * records. Columns live in a list that gives their order, with an index from id to list position
 * beside it; AppendColumn, DeleteColumn and IndexColumns keep the two in step. Write puts out
 * columns, report types and the title, and Read gathers them in a separate model, replacing this
 * one's contents once the whole stream has passed. After that the report types are bound to the
 * columns by id, which is why columns must be in place before ResolveColumns runs.
 */
#include "reportsys/model/ReportModel.h"

#include "core/data/ByteStream.h"
#include "platform/runtime/FileSystem.h"
#include "platform/runtime/RegularFile.h"

#include <algorithm>
#include <istream>
#include <memory>
#include <ostream>
#include <sstream>

CReportModel::~CReportModel() {
    // Report types first: their items refer to the columns.
    m_reportTypes.clear();
    m_columns.clear();
}

CReportTypeData* CReportModel::AddReportType(const CStr& name) {
    const auto same = std::find_if(m_reportTypes.begin(), m_reportTypes.end(),
                                   [&name](const auto& type) { return type->GetName() == name; });
    // The replaced type is destroyed here, so pointers to it or its items must not be used
    // afterwards. The new one goes to the end of the list, not to the old place.
    if (same != m_reportTypes.end())
        m_reportTypes.erase(same);
    return m_reportTypes.emplace_back(std::make_unique<CReportTypeData>(name)).get();
}

CReportTypeData* CReportModel::FindReportType(const CStr& name) const {
    for (const auto& type : m_reportTypes) {
        if (type->GetName() == name)
            return type.get();
    }
    return nullptr;
}

void CReportModel::RemoveReportType(CReportTypeData* reportType) {
    // Compares addresses without following the pointer, so null or a type already deleted simply
    // finds nothing.
    const auto it = std::find_if(m_reportTypes.begin(), m_reportTypes.end(),
                                 [reportType](const auto& type) { return type.get() == reportType; });
    if (it != m_reportTypes.end())
        m_reportTypes.erase(it);
}

int CReportModel::NextFreeColumnId() const {
    // The search starts at the floor and moves it up, so repeated calls do not count from 0 again.
    // With ids 0, 1 and 3 taken it stops at 2, and stays there until 2 is used.
    while (m_columnIds.count(m_freeIdFloor) != 0)
        ++m_freeIdFloor;
    return m_freeIdFloor;
}

// The id must not be in the index yet; NewColumn and ReadColumnRecord see to that. Storing a list
// iterator works because list iterators stay valid while other columns come and go.
CDataSetColumn* CReportModel::AppendColumn(std::unique_ptr<CDataSetColumn> column) {
    // Taken before the move, which leaves the pointer null.
    const int id = column->GetId();
    m_columns.push_back(std::move(column));
    m_columnIds[id] = std::prev(m_columns.end());
    return m_columns.back().get();
}

// Rebuilds the index from the list, for use after the list was replaced as a whole. If two columns
// had the same id, the first would be the one found.
void CReportModel::IndexColumns() {
    m_columnIds.clear();
    m_freeIdFloor = 0;
    for (auto it = m_columns.begin(); it != m_columns.end(); ++it)
        m_columnIds.emplace((*it)->GetId(), it);
}

CDataSetColumn* CReportModel::NewColumn() {
    return AppendColumn(std::make_unique<CDataSetColumn>(NextFreeColumnId()));
}

CDataSetColumn* CReportModel::NewColumn(int id) {
    if (id < 0 || FindColumn(id))
        return nullptr;
    return AppendColumn(std::make_unique<CDataSetColumn>(id));
}

CDataSetColumn* CReportModel::FindColumn(int id) const {
    const auto found = m_columnIds.find(id);
    return found == m_columnIds.end() ? nullptr : found->second->get();
}

bool CReportModel::DeleteColumn(const CDataSetColumn* column) {
    if (!column)
        return false;
    // Found by address: a pointer that is not the model's is never followed.
    const auto it =
        std::find_if(m_columns.begin(), m_columns.end(),
                     [column](const std::unique_ptr<CDataSetColumn>& c) { return c.get() == column; });
    if (it == m_columns.end())
        return false;
    // Copied first, since erasing the list entry destroys the column and the id is still needed
    // for the floor.
    const int id = column->GetId();
    m_columnIds.erase(id);
    m_columns.erase(it);
    // Deleting id 2 while the floor is 5 brings the floor down to 2, so that 2 is the next id
    // given out.
    if (id >= 0 && id < m_freeIdFloor)
        m_freeIdFloor = id;
    return true;
}

namespace {

// The header takes 2 + 2 + 4 + 8 = 16 bytes. The length stands before the body, so callers first
// write the body to a string to learn its size.
void WriteRecord(std::ostream& os, WORD kind, const std::string& body) {
    NStream::Write(os, CReportModel::kRecordTag);
    NStream::Write(os, kind);
    NStream::Write(os, static_cast<DWORD>(body.size()));
    NStream::Write(os, std::uint64_t{0});
    os.write(body.data(), static_cast<std::streamsize>(body.size()));
}

// A body stream must be used up by its record: bytes left over mean the record is not what it
// says it is.
bool UsedUp(std::istream& body) {
    return body && body.peek() == std::char_traits<char>::eof();
}

} // namespace

bool CReportModel::Write(std::ostream& os) const {
    NStream::Write(os, kFileMagic);
    for (const auto& column : m_columns) {
        std::ostringstream body;
        column->Write(body);
        WriteRecord(os, kRecordColumn, body.str());
    }
    for (const auto& type : m_reportTypes) {
        std::ostringstream body;
        type->Write(body);
        WriteRecord(os, kRecordReportType, body.str());
    }
    // Written even when the title is empty, and always last: Read takes a file whose last record
    // is of another kind as cut short.
    std::ostringstream body;
    m_title.Write(body);
    WriteRecord(os, kRecordTitle, body.str());
    return static_cast<bool>(os);
}

bool CReportModel::ReadColumnRecord(std::istream& body) {
    // Remembered because a record whose id is already in the pool is read twice: once into a
    // temporary column to learn its id, then into the existing column.
    const std::streampos start = body.tellg();
    auto column = std::make_unique<CDataSetColumn>(NextFreeColumnId());
    if (!column->Read(body))
        return false;
    CDataSetColumn* existing = FindColumn(column->GetId());
    if (!existing) {
        AppendColumn(std::move(column));
        return true;
    }
    // A second record of an id already read adds to that column.
    body.clear();
    // The clear above drops an end-of-stream state left by the first reading; then the record is
    // read again from its start.
    body.seekg(start);
    return existing->Read(body);
}

bool CReportModel::Read(std::istream& is) {
    DWORD magic = 0;
    if (!NStream::Read(is, magic) || magic != kFileMagic)
        return false;
    // Everything is read into a model of its own; this one changes only when the file was whole.
    CReportModel read;
    // Starts with the present title, so a file of the magic alone, which passes as a report
    // without records, empties the model but keeps its title.
    read.m_title = m_title;
    // The writer ends every file that has records with the title: a file whose last record is
    // another was cut short at a record boundary.
    WORD lastKind = kRecordTitle;
    // The report types read so far by name: a later one of the same name replaces the earlier.
    std::unordered_map<std::u16string, ReportTypeList::iterator> typesByName;
    for (;;) {
        WORD tag = 0;
        // The end of the stream is accepted just here, between two records; inside a header or
        // body it makes the read fail.
        if (is.peek() == std::char_traits<char>::eof())
            break;
        WORD kind = 0;
        DWORD length = 0;
        std::uint64_t reserved = 0;
        if (!NStream::Read(is, tag) || !NStream::Read(is, kind) || !NStream::Read(is, length) ||
            !NStream::Read(is, reserved) || tag != kRecordTag)
            return false;
        std::string bytes;
        if (!NStream::ReadBytes(is, length, bytes))
            return false;
        std::istringstream body(bytes);
        lastKind = kind;
        switch (kind) {
        case kRecordColumn:
            if (!read.ReadColumnRecord(body) || !UsedUp(body))
                return false;
            break;
        case kRecordReportType: {
            auto type = std::make_unique<CReportTypeData>(CStr());
            if (!type->Read(body) || !UsedUp(body))
                return false;
            // The map holds list iterators, which stay valid when other types are erased. A
            // replaced type loses its place, and the later one stands at the end.
            const auto same = typesByName.find(type->GetName().Value());
            if (same != typesByName.end())
                read.m_reportTypes.erase(same->second);
            // Taken before the type is moved into the list, as the pointer is null afterwards.
            const std::u16string name = type->GetName().Value();
            read.m_reportTypes.push_back(std::move(type));
            typesByName[name] = std::prev(read.m_reportTypes.end());
            break;
        }
        case kRecordTitle: {
            CStr title;
            title.Read(body);
            if (!UsedUp(body))
                return false;
            read.m_title = title;
            break;
        }
        default:
            // A kind this reader does not know: its length says where the next record starts.
            break;
        }
    }
    if (lastKind != kRecordTitle)
        return false;
    // Report types go before the columns their items refer to, as in the destructor.
    m_reportTypes.clear();
    m_columns.clear();
    m_title = read.m_title;
    m_columns = std::move(read.m_columns);
    // The old index still points at the columns just destroyed, so it has to be rebuilt before
    // anything looks up an id.
    IndexColumns();
    m_reportTypes = std::move(read.m_reportTypes);
    // Binding waits until the columns are in this model's own list: a table keeps the address of
    // the list it is resolved against, and the one in the local model is about to go.
    for (const auto& type : m_reportTypes)
        type->ResolveColumns(m_columns);
    return true;
}

bool CReportModel::SaveFile(const std::string& path) const {
    // The whole report is built in memory first, so a failure in Write never touches the file on
    // disk.
    std::ostringstream os;
    if (!Write(os))
        return false;
    return NPlatform::WriteFileAtomic(path, os.str());
}

bool CReportModel::LoadFile(const std::string& path) {
    int openError = 0;
    const std::unique_ptr<std::iostream> file = NPlatform::OpenRegularFile(path, false, openError);
    if (!file)
        return false;
    return Read(*file);
}

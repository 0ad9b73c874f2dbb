#pragma once
// Follows a file's header through the steps of a failing disk, as a save's I/O hook sees them. A
// save whose header write reaches the disk and whose sync after it fails writes the old header back;
// where the disk refuses that, the save reads the header to learn which document the file holds,
// and tells that one. Only when that read fails as well does the save not know: it is called failed,
// and a disk that then refuses its undo at every try keeps the new document in the file.
#include "core/storage/SubsetFile.h"

namespace NHeaderOnDiskWatch {

class CHeaderOnDiskWatch {
public:
    // One step of the disk, and whether the hook lets it through.
    void Note(const SSubsetFileIo& io, bool passes) {
        if (io.kind == SSubsetFileIo::WRITE && io.offset == 0 && passes) {
            m_unsynced = true;
            return;
        }
        // The first read of the header after a header's sync failed is the save asking which header
        // the file holds.
        if (io.kind == SSubsetFileIo::READ && io.offset == 0 && m_askingHeader) {
            m_askingHeader = false;
            m_headerUnread = !passes;
            return;
        }
        if (io.kind != SSubsetFileIo::SYNC || !m_unsynced)
            return;
        m_unsynced = false;
        m_stranded = !passes;
        m_askingHeader = !passes;
        m_headerUnread = false;
    }
    // The last header the disk took was never confirmed by a sync, and no header was written after.
    bool IsHeaderStranded() const { return m_stranded || m_unsynced; }
    // As IsHeaderStranded, and the read of the header that was to tell the save which document the
    // file holds failed: nothing told the save that the file holds the new one.
    bool IsHeaderUnknownToTheSave() const { return IsHeaderStranded() && m_headerUnread; }

private:
    bool m_unsynced = false;
    bool m_stranded = false;
    bool m_askingHeader = false;
    bool m_headerUnread = false;
};

} // namespace NHeaderOnDiskWatch

#pragma once
// Follows a file's header through the steps of a failing disk, as a save's I/O hook sees them. A
// save whose header write reaches the disk and whose sync after it fails is undone by writing the
// old header back; a disk that refuses that write at every try keeps the new header, and with it the
// new document, whatever the program does. Only then may a save called failed leave the new
// document in the file.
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
        if (io.kind != SSubsetFileIo::SYNC || !m_unsynced)
            return;
        m_unsynced = false;
        m_stranded = !passes;
    }
    // The last header the disk took was never confirmed by a sync, and no header was written after.
    bool IsHeaderStranded() const { return m_stranded || m_unsynced; }

private:
    bool m_unsynced = false;
    bool m_stranded = false;
};

} // namespace NHeaderOnDiskWatch

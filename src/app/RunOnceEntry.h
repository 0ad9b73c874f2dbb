#pragma once
// While the instrument is busy the program leaves itself a run-once entry in the current user's
// registry, so that a log-on after a restart in the middle of the work starts it again. Busy
// periods nest: the entry is written when the first begins and removed when the last ends.
// Registry failures are silent; the count changes all the same.

void AcquireRunOnceEntry();
// At count 0 nothing happens.
void ReleaseRunOnceEntry();
bool IsRunOnceActive();
// Frees the count; the next call starts again from 0 (an entry already written stays until an
// acquire-release pair removes it).
void DestroyRunOnceHolder();

void WriteRunOnceValue();
void DeleteRunOnceValue();

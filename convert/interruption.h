// Interruption (SIGINT, SIGTERM, SIGHUP): the handler only notes it; reads
// stop at the next paragraph end, the output file in progress is removed
// and the converter ends with 130. A second signal ends it at once, after
// removing the registered temporary files.
#ifndef PFS_CONVERT_INTERRUPTION_H
#define PFS_CONVERT_INTERRUPTION_H

namespace pfs::convert {

void InstallInterruptHandler();
bool Interrupted();

// Temporary output files that a second signal removes before the program
// ends, so that not even a forced end leaves one behind. Register returns
// a slot (or -1 when all are taken: the file is then not removed); the
// path must stay valid until Unregister, which comes before the file is
// renamed or removed.
int RegisterTemporary(const char *path);
void UnregisterTemporary(int slot);
// The same for a batch job's folder of temporaries: a second signal removes
// it after the files, when it is empty.
int RegisterTemporaryFolder(const char *path);
void UnregisterTemporaryFolder(int slot);

} // namespace pfs::convert

#endif

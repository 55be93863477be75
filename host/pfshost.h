/*
 * pfshost.h -- the C interface of the host library libpfshost.
 *
 * A host written in C drives the filter module itself through pfsfilter.h.
 * The module takes the format id from its host and reports back only whether
 * it accepts the document (VwStreamOpen's FileInfo names the id it was given,
 * not the one it found), so the host learns a document's format here, from
 * the same table of signatures the module uses. The routines below also find
 * the module as the C++ host library does and give the filter's characters as
 * UTF-8.
 *
 * Plain C99 and C++; include it as <pfsfilter/host/pfshost.h> and link with
 * `pkg-config --libs pfshost`. A program linked with the shared library also
 * gets UTGetGlobalOption from it, the one routine the module imports.
 */
#ifndef PFSHOST_H
#define PFSHOST_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Bytes from the start of a document that identification looks at. */
#define PFSHOST_IDENTIFY_BYTES 653

/* The format id of a document by its first bytes: 1012..1017 or 1058 (the
 * VW_FORMAT_* ids of pfsfilter.h), to pass to VwStreamOpen; 0 when no
 * signature of the family matches. head holds size bytes from the start of
 * the document; fewer than PFSHOST_IDENTIFY_BYTES when the document is
 * shorter (the missing bytes match nothing). head may be null when size is 0. */
int PfsHostIdentify(const void *head, size_t size);

/* The format id of the document in the file at path, as PfsHostIdentify
 * gives it; -1 when the file could not be opened or read (a folder
 * included), with errno telling why. */
int PfsHostIdentifyFile(const char *path);

/* The name of a format id of the family ("PFS: WRITE A", ...,
 * "PFS: First Choice 3.0"), or null for any other id. The string is static. */
const char *PfsHostFormatName(int id);

/* The module's path as the C++ host library finds it: $PFSFILTER_MODULE when
 * set and not empty, else the first file that exists beside the running
 * program, in ../filter/, in the installed module folder by its path from the
 * program's folder, or at the module's installed path. Writes the path and a
 * zero byte into path when it fits in size bytes and returns its length
 * without the zero byte (like snprintf: a result of size or more means it did
 * not fit); 0 when no module was found. */
size_t PfsHostModulePath(char *path, size_t size);

/* A character of callback 1 (VW_CB_CHAR) as UTF-8, through code page 437 as
 * the PC's screen showed it (as the C++ host library gives text): 0 is a
 * space, 9 a tab, the other control codes their screen glyphs. Writes one to
 * three bytes into utf8 (no zero byte) and returns how many; VW_END_OF_DATA
 * (a header or footer byte past the end of the data) is no character and
 * gives 0, any other value above 255 U+FFFD. */
size_t PfsHostCharToUtf8(uint16_t ch, char utf8[4]);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* PFSHOST_H */

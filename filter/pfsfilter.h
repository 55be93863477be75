/*
 * pfsfilter.h -- the binary interface of the PFS document filter module.
 *
 * The module libpfsfilter.so reads the word-processor documents of the PFS
 * family for DOS ("PFS: WRITE A", "PFS: WRITE B", "Professional Write 1",
 * "Professional Write 2", "IBM Writing Assistant", "PFS: First Choice 2.0",
 * "PFS: First Choice 3.0") and turns them into calls of output callbacks that
 * the host registers by number. It renders nothing and writes no file.
 *
 * This header is the whole interface: anything it does not declare is not
 * published. It is plain C (C99 and C++), self-contained, and the only header
 * a host needs.
 *
 * Lifecycle of one document (the host drives everything, one call at a time
 * per instance):
 *
 *   VwGetRtns         once after loading; VwGetInfo at any time
 *   VwAllocProc       creates the instance                  [no instance]
 *   VwLocalUp         creates the file handle over the host's stream and
 *                     resets every callback entry to the no-op routine
 *   VwSetSoRtn, VwSetUser                                   [after VwLocalUp]
 *   VwStreamOpen      identifies the document (-1: not one of ours)
 *   VwStreamSection   announces the document's one section  [open document]
 *   VwStreamRead      again and again, until callback 5 reports (2, 0)
 *   VwGetData/VwStreamTell, VwSetData/VwStreamSeek: save and resume between
 *                     two reads                             [open document]
 *   VwLocalDown       gives the host its stream back
 *   VwFreeProc        releases the instance
 *
 * Robustness promise: damaged data is never an error. Values are taken as
 * they stand, bytes beyond the end of the data read as the end-of-data value
 * VW_END_OF_DATA, and a read never loops or produces output without end.
 * The only failure reported to the host is the rejection of a document that
 * no signature matches (VwStreamOpen returns -1).
 *
 * The module imports exactly one symbol from the host process:
 * UTGetGlobalOption. A host that does not provide it cannot load the module.
 *
 * Versions: the module is loaded by path (installed as
 * <libdir>/pfsfilter/libpfsfilter.so) and has no SONAME. A host can expect
 * any module that answers VwGetInfo with the save block and state sizes and
 * the marker of this header (VW_SAVE_BLOCK_SIZE, VW_FILTER_STATE_SIZE,
 * VW_FILTER_MARKER) and fills the entry table up to table version 30; every
 * module of this interface does, and a change of any of them is a new
 * interface with new values. Hosts compare the three values after loading.
 */
#ifndef PFSFILTER_H
#define PFSFILTER_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---------------------------------------------------------------------------
 * Basic types
 * ------------------------------------------------------------------------ */

/* A routine pointer as stored in the entry table and the callback table.
 * Convert it back to the routine's own type before calling it. */
typedef void (*VwRoutine)(void);

/* The instance record, one per open document. Opaque to the host. */
typedef struct FilterProc FilterProc;

/* The buffered input over the host's stream: the host's "file handle".
 * Opaque to the host. */
typedef struct InputBuffer InputBuffer;

/* Sizes the host must agree on (VwGetInfo codes 1 and 2). */
#define VW_SAVE_BLOCK_SIZE   332 /* bytes copied by VwGetData and VwSetData */
#define VW_FILTER_STATE_SIZE 384 /* bytes cleared by VwStreamOpen */

/* Fields of the save block that VwGetData copies out, by byte offset. The
 * block is the filter's own record, which save and restore treat as opaque
 * bytes; its first fields have a fixed layout, and a host may read them in a
 * copy taken right after VwStreamOpen to learn the layout of the page, which
 * no callback reports. 16-bit values are little-endian. Columns count from 0
 * on the document's one ruler. */
#define VW_SAVE_LEFT_MARGIN  0   /* 16-bit signed: left margin column */
#define VW_SAVE_RIGHT_MARGIN 2   /* 16-bit signed: right margin column */
#define VW_SAVE_HF_PENDING   6   /* 16-bit flags: VW_HF_* lines still to deliver */
#define VW_SAVE_TAB_COUNT    8   /* 16-bit signed: stops in the tables below */
#define VW_SAVE_TAB_POS      16  /* 100 x 16-bit signed: stop columns, ascending */
#define VW_SAVE_TAB_KIND     216 /* 100 bytes: 0 ordinary, '.' decimal */
#define VW_SAVE_TAB_ENTRIES  100

/* Flags of the field at VW_SAVE_HF_PENDING. Right after opening, each line
 * flag is set when that header or footer line has text; the header lines are
 * delivered before the footer lines, each group in a sub-document of its own
 * (a line 2 without its line 1 in one of its own). */
#define VW_HF_OPEN_SUBDOC 0x0001u /* a sub-document left open at a stop */
#define VW_HF_HEADER1     0x0002u
#define VW_HF_HEADER2     0x0004u
#define VW_HF_FOOTER1     0x0008u
#define VW_HF_FOOTER2     0x0010u
#define VW_HF_ALL         0x001Fu

/* Number of slots of the host's entry table filled by VwGetRtns. */
#define VW_RTN_TABLE_SIZE 36

/* The value that VwGetInfo answers for code 12. A host compares it with this
 * constant to know that it has loaded a module of this interface. */
#define VW_FILTER_MARKER 0x50465346u /* "PFSF" */

/* The byte read at the end of the data; also passed to callback 1 for header
 * or footer bytes that lie beyond the end of the data. */
#define VW_END_OF_DATA 0xFFFFu

/* Size of the host's file information record (see FileInfo). */
#define VW_FILE_INFO_SIZE 120

/* ---------------------------------------------------------------------------
 * Format ids (VwGetInfo code 7 lists them in this order)
 * ------------------------------------------------------------------------ */
#define VW_FORMAT_PFS_WRITE_A         1012 /* "PFS: WRITE A" */
#define VW_FORMAT_PFS_WRITE_B         1013 /* "PFS: WRITE B" */
#define VW_FORMAT_PROFESSIONAL_WRITE1 1014 /* "Professional Write 1" */
#define VW_FORMAT_PROFESSIONAL_WRITE2 1015 /* "Professional Write 2" */
#define VW_FORMAT_IBM_WRITING_ASSIST  1016 /* "IBM Writing Assistant" */
#define VW_FORMAT_FIRST_CHOICE_2      1017 /* "PFS: First Choice 2.0" */
#define VW_FORMAT_FIRST_CHOICE_3      1058 /* "PFS: First Choice 3.0" */
#define VW_FORMAT_COUNT               7

/* ---------------------------------------------------------------------------
 * VwGetInfo codes
 * ------------------------------------------------------------------------ */
#define VW_INFO_SAVE_BLOCK_SIZE   1  /* 16-bit: 332 */
#define VW_INFO_FILTER_STATE_SIZE 2  /* 16-bit: 384 */
#define VW_INFO_VALUE_3           3  /* 16-bit: 208 */
#define VW_INFO_VALUE_4           4  /* 16-bit: 400 */
#define VW_INFO_VALUE_5           5  /* 16-bit: 440 */
#define VW_INFO_FORMAT_COUNT      6  /* 16-bit: 7 */
#define VW_INFO_FORMAT_IDS        7  /* seven 16-bit ids, 14 bytes */
#define VW_INFO_BUILD_DATE        8  /* 12 bytes: "Jun  3 2015" and a zero byte */
#define VW_INFO_BUILD_TIME        9  /* 9 bytes: "03:40:08" and a zero byte */
#define VW_INFO_VALUE_10          10 /* 16-bit: 0 */
#define VW_INFO_VALUE_11          11 /* 16-bit: 0 */
#define VW_INFO_MARKER            12 /* 32-bit: VW_FILTER_MARKER */
#define VW_INFO_VALUE_13          13 /* 32-bit: 0 */

/* ---------------------------------------------------------------------------
 * Entry table slots (VwGetRtns)
 *
 * Which slots are written depends on the table version the host passes: an
 * older host has a shorter table, and the module must not write past what
 * that version knows. Slots 34 and 35 are always set to null; version 0
 * writes nothing else; slot 18 needs version 19; slots 19 to 22 are nulled
 * from version 23 and slots 23 to 33 from version 30. Other slots keep what
 * the host had.
 * ------------------------------------------------------------------------ */
#define VW_RTN_STREAM_OPEN    0
#define VW_RTN_STREAM_SECTION 1
#define VW_RTN_STREAM_READ    2
#define VW_RTN_STREAM_TELL    3
#define VW_RTN_STREAM_SEEK    4
#define VW_RTN_GET_INFO       5
#define VW_RTN_GET_DATA       6
#define VW_RTN_SET_DATA       7
#define VW_RTN_LOCAL_UP       8
#define VW_RTN_LOCAL_DOWN     9
#define VW_RTN_ALLOC_PROC     10
#define VW_RTN_FREE_PROC      11
#define VW_RTN_SET_USER       12
#define VW_RTN_SET_SO_RTN     13
#define VW_RTN_DUMMY_14       14 /* the no-op routine */
#define VW_RTN_DUMMY_17       17 /* the no-op routine */
#define VW_RTN_DO_SPECIAL     18 /* only from table version 19 */

/* ---------------------------------------------------------------------------
 * Output callback ids (VwSetSoRtn). Ids 1 to 145 can be registered; the
 * filter calls only these. Every callback receives the instance's two user
 * words (VwSetUser) as its last two arguments.
 * ------------------------------------------------------------------------ */
#define VW_CB_CHAR         1   /* one character, 0..255, or VW_END_OF_DATA */
#define VW_CB_PAGE_BREAK   2   /* always 4 */
#define VW_CB_START_VALUE  3   /* 24, once per read */
#define VW_CB_TAB_STOP     4   /* one TabStopRec, between properties 21 and 23 */
#define VW_CB_BREAK        5   /* (1, 0) paragraph end; (2, 0) end of document */
#define VW_CB_SECTION      18  /* (0, 0, 0), from VwStreamSection */
#define VW_CB_DATA_ERROR   20  /* 9 or 31: the data ended before the document did */
#define VW_CB_LINE_SPACING 33  /* (1, 240, 0, 0) single, (1, 480, 0, 0) double */
#define VW_CB_SUBDOC_BEGIN 49  /* (VW_SUBDOC_HEADER_FOOTER, number, 0) */
#define VW_CB_SUBDOC_END   50  /* (VW_SUBDOC_HEADER_FOOTER, -1) */
#define VW_CB_TAB_STOP_ALT 121 /* stored, never called */
#define VW_CB_PROPERTY     141 /* (code, value1, value2, value3) */
#define VW_CB_MAX_ID       145

/* Values of callback 5. A result of 1 after VW_BREAK_PARAGRAPH asks the
 * filter to end the current read there (unless a header or footer is being
 * delivered in one piece); any other result lets it go on. */
#define VW_BREAK_PARAGRAPH 1
#define VW_BREAK_DOCUMENT  2
#define VW_BREAK_STOP      1

/* Value of callback 2. */
#define VW_PAGE_BREAK_HARD 4

/* Values of callback 20. */
#define VW_DATA_ERROR_TEXT_LINE 9    /* the data ended inside a line */
#define VW_DATA_ERROR_ATTRIBUTE 0x1F /* the data ended where an attribute byte was due */

/* First argument of callbacks 49 and 50: a running header/footer. */
#define VW_SUBDOC_HEADER_FOOTER 0xA00A0000u

/* Property codes of callback 141. */
#define VW_PROP_ATTRIBUTE  8  /* (subcode, 1 on / 0 off, 0) */
#define VW_PROP_ALIGNMENT  12 /* (VW_ALIGN_*, 0, 0) */
#define VW_PROP_INDENT     13 /* (left indent, 0, first-line indent), columns x 144 */
#define VW_PROP_TABS_BEGIN 21 /* (0, 0, 0) */
#define VW_PROP_TABS_END   23 /* (0, 0, 0) */

/* Attribute subcodes of property 8 and the document's attribute flags. */
#define VW_ATTR_BOLD      2  /* flag 0x02 */
#define VW_ATTR_FLAG_04   3  /* flag 0x04, not named by the formats */
#define VW_ATTR_UNDERLINE 4  /* flag 0x01 */
#define VW_ATTR_FLAG_10   10 /* flag 0x10, not named by the formats */
#define VW_ATTR_FLAG_08   11 /* flag 0x08, not named by the formats */

/* Alignment values of property 12. */
#define VW_ALIGN_LEFT   1
#define VW_ALIGN_RIGHT  2
#define VW_ALIGN_CENTER 3

/* Units of every length passed to the host. */
#define VW_TWIPS_PER_COLUMN 144 /* one character column, 0.1 inch */
#define VW_TWIPS_PER_LINE   240 /* one single-spaced line */

/* Kinds of a TabStopRec. */
#define VW_TAB_LEFT    1
#define VW_TAB_DECIMAL 4

/* The record that callback 4 receives. It lives in the filter's storage and
 * is valid only while the call runs. */
typedef struct TabStopRec {
    int32_t kind;      /* VW_TAB_LEFT or VW_TAB_DECIMAL */
    int32_t alignChar; /* '.' for a decimal stop, 0 otherwise */
    int32_t reserved;  /* always 0 */
    int32_t position;  /* the stop's character column x 144 */
} TabStopRec;

/* Types of the output callbacks, by id. Register one converted to VwRoutine;
 * the filter converts it back to the same type before calling it. */
typedef void (*VwCharRtn)(uint16_t ch, uintptr_t user1, uintptr_t user2);
typedef void (*VwPageBreakRtn)(int32_t kind, uintptr_t user1, uintptr_t user2);
typedef void (*VwStartValueRtn)(uint16_t value, uintptr_t user1, uintptr_t user2);
typedef void (*VwTabStopRtn)(const TabStopRec *stop, uintptr_t user1, uintptr_t user2);
typedef uint16_t (*VwBreakRtn)(int16_t kind, int16_t value, uintptr_t user1, uintptr_t user2);
typedef void (*VwSectionRtn)(int32_t a, int32_t b, int32_t c, uintptr_t user1, uintptr_t user2);
typedef void (*VwDataErrorRtn)(int32_t code, uintptr_t user1, uintptr_t user2);
typedef void (*VwLineSpacingRtn)(
    int32_t a, int32_t b, int32_t c, int32_t d, uintptr_t user1, uintptr_t user2);
typedef void (*VwSubdocBeginRtn)(
    uint32_t kind, uint32_t number, int32_t c, uintptr_t user1, uintptr_t user2);
typedef void (*VwSubdocEndRtn)(uint32_t kind, int32_t b, uintptr_t user1, uintptr_t user2);
typedef void (*VwPropertyRtn)(
    int32_t code, int32_t value1, int32_t value2, int32_t value3, uintptr_t user1, uintptr_t user2);

/* ---------------------------------------------------------------------------
 * The host's stream
 *
 * A record of routine pointers. The host embeds it as the first member of its
 * own record and receives it back as the first argument of every routine.
 * The filter reads the document only through it, a block at a time.
 * ------------------------------------------------------------------------ */
typedef struct HostStream HostStream;
struct HostStream {
    VwRoutine unused0;
    /* Reads up to size bytes; result 0 with *count the bytes delivered (0 at
     * the end of the data); any other result is a failure. */
    int32_t (*read)(HostStream *s, void *buffer, uint32_t size, uint32_t *count);
    VwRoutine unused2;
    /* Origin 0: from the start of the data. Result 0 for success. */
    int32_t (*seek)(HostStream *s, int16_t origin, int32_t offset);
    /* Stores the position; the result is not looked at. */
    int32_t (*tell)(HostStream *s, uint32_t *position);
    /* Called with (24, 0): result 0, with seek64 and tell64 present, lets the
     * filter use the 64-bit routines. Always present. */
    int32_t (*query)(HostStream *s, int32_t what, int32_t arg);
    VwRoutine unused6;
    int32_t (*seek64)(HostStream *s, int16_t origin, int64_t offset); /* may be null */
    int32_t (*tell64)(HostStream *s, uint64_t *position);             /* may be null */
};

#define VW_STREAM_QUERY_64BIT 24

/* The host's file information record, filled by VwStreamOpen: a 32-bit 120 at
 * offset 0, a 32-bit 0x10100 at offset 4, and the format name with its zero
 * byte from offset 16. The filter writes nothing else. */
typedef struct FileInfo {
    uint32_t size;    /* 120 */
    uint32_t version; /* 0x10100 */
    uint8_t reserved[8];
    char formatName[104]; /* at most 32 characters and a zero byte */
} FileInfo;

#define VW_FILE_INFO_VERSION 0x10100u

/* ---------------------------------------------------------------------------
 * The one routine that the host provides by name
 * ------------------------------------------------------------------------ */

/* Called by VwLocalUp with option 112, a 16-byte value area and *size 16.
 * Result 0: the first 32-bit word of the area is the input buffer size in
 * units of 1024 bytes. Any other result gives 2 units. The filter takes 0 as
 * the default of 2 units and caps the value at VW_INPUT_BUFFER_MAX_UNITS. */
int32_t UTGetGlobalOption(uint32_t option, void *value, uint32_t *size);

#define VW_OPTION_INPUT_BUFFER_UNITS  112
#define VW_INPUT_BUFFER_DEFAULT_UNITS 2
#define VW_INPUT_BUFFER_MAX_UNITS     16384 /* 16 MiB */

/* ---------------------------------------------------------------------------
 * Module entry points: no instance needed
 * ------------------------------------------------------------------------ */

/* [no instance] Fills the host's entry table (VW_RTN_TABLE_SIZE slots) as the
 * table version allows (see the slot list above). */
void VwGetRtns(VwRoutine *table, uint16_t version);

/* [no instance] Writes the answer for info code 1 to 13 into buffer and
 * returns 1; for any other code writes nothing and returns 0. */
int32_t VwGetInfo(void *buffer, uint16_t code);

/* ---------------------------------------------------------------------------
 * FilterProc: the instance
 * ------------------------------------------------------------------------ */

/* [no instance] Constructor. Returns a zeroed instance, or null when the heap
 * has no room. The host owns it until VwFreeProc. */
FilterProc *VwAllocProc(void);

/* Destructor. Frees the instance given by VwAllocProc. */
void VwFreeProc(FilterProc *proc);

/* Creates the file handle over the host's stream and stores it in *handle,
 * or null when it could not be created (the host must not use a null
 * handle). Resets every callback entry to the no-op routine, so callbacks
 * registered before VwLocalUp are lost. The stream stays the host's. */
void VwLocalUp(HostStream *stream, InputBuffer **handle, FilterProc *proc);

/* Releases the file handle and stores the stream it was created over in
 * *stream. */
void VwLocalDown(InputBuffer *handle, HostStream **stream);

/* [after VwLocalUp] Registers the routine for a callback id 1 to 145; null
 * registers the no-op routine; other ids are ignored. The last registration
 * of an id wins. A routine for id 121 is stored in its own entry only. */
void VwSetSoRtn(int16_t id, VwRoutine routine, FilterProc *proc);

/* [after VwLocalUp] Stores the two words passed last to every callback. */
void VwSetUser(uintptr_t user1, uintptr_t user2, FilterProc *proc);

/* [open document] Copies the VW_SAVE_BLOCK_SIZE-byte state block out to /
 * in from the host's buffer, which may have any alignment. Together with
 * VwStreamTell / VwStreamSeek this saves and resumes reading; the block holds
 * no pointer and may be put into another instance that opened the same
 * document. */
void VwGetData(void *saveBuffer, FilterProc *proc);
void VwSetData(const void *saveBuffer, FilterProc *proc);

/* ---------------------------------------------------------------------------
 * Reading a document
 * ------------------------------------------------------------------------ */

/* [after VwLocalUp] Clears the filter state, fills info (when not null) with
 * the name of formatId (ids outside 1012..1017 name "PFS: First Choice 3.0"),
 * identifies the document by its own signatures and prepares reading.
 * Returns 0 when the document is open, -1 when it is not a PFS document. */
int16_t
VwStreamOpen(InputBuffer *handle, int16_t formatId, void *unused, FileInfo *info, FilterProc *proc);

/* [open document] Calls callback 18 with (0, 0, 0); returns 0. */
int16_t VwStreamSection(InputBuffer *handle, FilterProc *proc);

/* [open document] Delivers the document from where the last read ended until
 * callback 5 asks to stop at a paragraph end, or to the end of the document
 * (callback 5 with (2, 0)). Returns 0 in every case. */
int16_t VwStreamRead(InputBuffer *handle, FilterProc *proc);

/* Stores the position of the next byte to be read; returns 0. */
int16_t VwStreamTell(InputBuffer *handle, uint32_t *position);

/* Positions the input at *position; returns 0, or -1 when the host's seek
 * failed or the position lies at or past 2 GiB (the next read still reads
 * there). A seek inside the bytes already buffered makes no host call. */
int16_t VwStreamSeek(InputBuffer *handle, const uint32_t *position);

/* Does nothing; returns 0. */
int16_t VwDoSpecial(void);

/* The no-op routine: it does nothing and returns. It stands in every callback
 * entry the host did not register, behaving there as a callback that does
 * nothing (and answers 0 for callback 5). Also exported under the names
 * VwStreamClose, VwStreamReadRecord, VwGetSectionDataFunc and
 * VwSetSectionDataFunc: one routine, five names. */
void SODummy(void);
void VwStreamClose(void);
void VwStreamReadRecord(void);
void VwGetSectionDataFunc(void);
void VwSetSectionDataFunc(void);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* PFSFILTER_H */

/*
 * A stand-in for the filter module, for the host's tests: it has the
 * module's interface but reads its document as a script of callbacks, so
 * that a test can make the host meet any sequence, including the ones a
 * sound filter never makes. The script starts at offset 1024 (the first
 * 1024 bytes carry a signature for the host's detector); each byte is one
 * step of VwStreamRead:
 *
 *   '.'  break (1, 0), a paragraph end; the read ends if the host says 1
 *   '$'  break (2, 0), the end of the document; the read ends
 *   '!'  data error 9; the read ends
 *   '~'  the read ends without a callback and without moving
 *   '<'  sub-document begin, then the read ends without moving: every read
 *        makes a callback and none gets anywhere
 *   '>'  sub-document begin, then the read ends; the script moves past it
 *        only at every 60th visit: reads that get a byte further now and
 *        then, and stall in between
 *   '^'  page break 4
 *   '{'  sub-document begin (0xA00A0000, n, 0)
 *   '}'  sub-document end (0xA00A0000, -1)
 *   '#'  tab stops: property 21, a stop at column 5, property 23
 *   '%'  raises SIGINT in the process
 *   '@'  one character: the input buffer units UTGetGlobalOption answered
 *   '&'  sleeps 100 ms: a slow document, for the timeouts of a batch
 *   other bytes: that character
 * At the end of the script the read ends without a callback.
 *
 * Compiled several times: FAKE_SAVE_SIZE, FAKE_STATE_SIZE and FAKE_MARKER
 * change VwGetInfo's answers, FAKE_NO_GETRTNS leaves VwGetRtns out.
 */
#include "pfsfilter.h"

#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#ifndef FAKE_SAVE_SIZE
#    define FAKE_SAVE_SIZE VW_SAVE_BLOCK_SIZE
#endif
#ifndef FAKE_STATE_SIZE
#    define FAKE_STATE_SIZE VW_FILTER_STATE_SIZE
#endif
#ifndef FAKE_MARKER
#    define FAKE_MARKER VW_FILTER_MARKER
#endif

#define EXPORT       __attribute__((visibility("default")))
#define SCRIPT_START 1024u

struct InputBuffer {
    HostStream *stream;
    uint32_t units;
    uint32_t position; /* the script position after the last read */
};

struct FilterProc {
    uint32_t position; /* the next script byte: the save block's first word */
    uint32_t subdocs;
    uint8_t rest[VW_SAVE_BLOCK_SIZE - 8];
    VwRoutine routines[VW_CB_MAX_ID + 1];
    uintptr_t user1, user2;
};

static void Dummy(void) {}

EXPORT int16_t VwStreamOpen(InputBuffer *h, int16_t id, void *u, FileInfo *info, FilterProc *p)
{
    (void)h;
    (void)id;
    (void)u;
    (void)info;
    p->position = SCRIPT_START;
    p->subdocs = 0;
    return 0;
}

EXPORT int16_t VwStreamSection(InputBuffer *h, FilterProc *p)
{
    (void)h;
    ((VwSectionRtn)p->routines[VW_CB_SECTION])(0, 0, 0, p->user1, p->user2);
    return 0;
}

static int NextByte(InputBuffer *h, FilterProc *p)
{
    unsigned char byte;
    uint32_t count = 0;
    if (h->stream->seek(h->stream, 0, (int32_t)p->position) != 0 ||
        h->stream->read(h->stream, &byte, 1, &count) != 0 || count != 1) {
        return -1;
    }
    ++p->position;
    return byte;
}

static int16_t ReadSteps(InputBuffer *h, FilterProc *p)
{
    uintptr_t u1 = p->user1, u2 = p->user2;
    for (;;) {
        uint32_t before = p->position;
        int c = NextByte(h, p);
        TabStopRec stop = {VW_TAB_LEFT, 0, 0, 5 * VW_TWIPS_PER_COLUMN};
        switch (c) {
        case -1:
            return 0;
        case '.':
            if (((VwBreakRtn)p->routines[VW_CB_BREAK])(1, 0, u1, u2) == 1) {
                return 0;
            }
            break;
        case '$':
            ((VwBreakRtn)p->routines[VW_CB_BREAK])(2, 0, u1, u2);
            return 0;
        case '!':
            ((VwDataErrorRtn)p->routines[VW_CB_DATA_ERROR])(9, u1, u2);
            return 0;
        case '~':
            p->position = before;
            return 0;
        case '<':
            ((VwSubdocBeginRtn)p->routines[VW_CB_SUBDOC_BEGIN])(VW_SUBDOC_HEADER_FOOTER,
                                                                p->subdocs++, 0, u1, u2);
            p->position = before;
            return 0;
        case '>':
            ((VwSubdocBeginRtn)p->routines[VW_CB_SUBDOC_BEGIN])(VW_SUBDOC_HEADER_FOOTER,
                                                                p->subdocs++, 0, u1, u2);
            if (++p->rest[0] < 60) {
                p->position = before;
            } else {
                p->rest[0] = 0;
            }
            return 0;
        case '^':
            ((VwPageBreakRtn)p->routines[VW_CB_PAGE_BREAK])(4, u1, u2);
            break;
        case '{':
            ((VwSubdocBeginRtn)p->routines[VW_CB_SUBDOC_BEGIN])(VW_SUBDOC_HEADER_FOOTER,
                                                                p->subdocs++, 0, u1, u2);
            break;
        case '}':
            ((VwSubdocEndRtn)p->routines[VW_CB_SUBDOC_END])(VW_SUBDOC_HEADER_FOOTER, -1, u1, u2);
            break;
        case '#':
            ((VwPropertyRtn)p->routines[VW_CB_PROPERTY])(21, 0, 0, 0, u1, u2);
            ((VwTabStopRtn)p->routines[VW_CB_TAB_STOP])(&stop, u1, u2);
            ((VwPropertyRtn)p->routines[VW_CB_PROPERTY])(23, 0, 0, 0, u1, u2);
            break;
        case '%':
            raise(SIGINT);
            break;
        case '@':
            ((VwCharRtn)p->routines[VW_CB_CHAR])((uint16_t)h->units, u1, u2);
            break;
        case '&': {
            struct timespec pause = {0, 100000000L};
            nanosleep(&pause, NULL);
            break;
        }
        default:
            ((VwCharRtn)p->routines[VW_CB_CHAR])((uint16_t)c, u1, u2);
            break;
        }
    }
}

EXPORT int16_t VwStreamRead(InputBuffer *h, FilterProc *p)
{
    int16_t r = ReadSteps(h, p);
    h->position = p->position;
    return r;
}

/* The script position, as the module's input position; a resumed read
 * takes it from the save block. */
EXPORT int16_t VwStreamTell(InputBuffer *h, uint32_t *position)
{
    *position = h->position;
    return 0;
}

EXPORT int16_t VwStreamSeek(InputBuffer *h, const uint32_t *position)
{
    (void)h;
    (void)position;
    return 0;
}

EXPORT int32_t VwGetInfo(void *buffer, uint16_t code)
{
    uint16_t v16;
    uint32_t v32;
    switch (code) {
    case VW_INFO_SAVE_BLOCK_SIZE:
        v16 = FAKE_SAVE_SIZE;
        memcpy(buffer, &v16, 2);
        return 1;
    case VW_INFO_FILTER_STATE_SIZE:
        v16 = FAKE_STATE_SIZE;
        memcpy(buffer, &v16, 2);
        return 1;
    case VW_INFO_MARKER:
        v32 = FAKE_MARKER;
        memcpy(buffer, &v32, 4);
        return 1;
    case VW_INFO_BUILD_DATE:
        memcpy(buffer, "Jan  2 2026", 12);
        return 1;
    case VW_INFO_BUILD_TIME:
        memcpy(buffer, "01:02:03", 9);
        return 1;
    default:
        return 0;
    }
}

EXPORT void VwGetData(void *save, FilterProc *p)
{
    memcpy(save, p, VW_SAVE_BLOCK_SIZE);
}

EXPORT void VwSetData(const void *save, FilterProc *p)
{
    memcpy(p, save, VW_SAVE_BLOCK_SIZE);
}

EXPORT void VwLocalUp(HostStream *stream, InputBuffer **handle, FilterProc *p)
{
    uint8_t value[16] = {0};
    uint32_t size = sizeof value;
    InputBuffer *h = calloc(1, sizeof *h);
    int i;
    if (h != NULL) {
        h->stream = stream;
        if (UTGetGlobalOption(VW_OPTION_INPUT_BUFFER_UNITS, value, &size) == 0) {
            memcpy(&h->units, value, 4);
        }
    }
    *handle = h;
    for (i = 0; i <= VW_CB_MAX_ID; ++i) {
        p->routines[i] = Dummy;
    }
}

EXPORT void VwLocalDown(InputBuffer *h, HostStream **stream)
{
    *stream = h->stream;
    free(h);
}

EXPORT FilterProc *VwAllocProc(void)
{
    return calloc(1, sizeof(FilterProc));
}

EXPORT void VwFreeProc(FilterProc *p)
{
    free(p);
}

EXPORT void VwSetUser(uintptr_t user1, uintptr_t user2, FilterProc *p)
{
    p->user1 = user1;
    p->user2 = user2;
}

EXPORT void VwSetSoRtn(int16_t id, VwRoutine routine, FilterProc *p)
{
    if (id >= 1 && id <= VW_CB_MAX_ID) {
        p->routines[id] = routine != NULL ? routine : Dummy;
    }
}

#ifndef FAKE_NO_GETRTNS
EXPORT void VwGetRtns(VwRoutine *table, uint16_t version)
{
    (void)version;
    table[VW_RTN_STREAM_OPEN] = (VwRoutine)VwStreamOpen;
    table[VW_RTN_STREAM_SECTION] = (VwRoutine)VwStreamSection;
    table[VW_RTN_STREAM_READ] = (VwRoutine)VwStreamRead;
    table[VW_RTN_STREAM_TELL] = (VwRoutine)VwStreamTell;
    table[VW_RTN_STREAM_SEEK] = (VwRoutine)VwStreamSeek;
    table[VW_RTN_GET_INFO] = (VwRoutine)VwGetInfo;
    table[VW_RTN_GET_DATA] = (VwRoutine)VwGetData;
    table[VW_RTN_SET_DATA] = (VwRoutine)VwSetData;
    table[VW_RTN_LOCAL_UP] = (VwRoutine)VwLocalUp;
    table[VW_RTN_LOCAL_DOWN] = (VwRoutine)VwLocalDown;
    table[VW_RTN_ALLOC_PROC] = (VwRoutine)VwAllocProc;
    table[VW_RTN_FREE_PROC] = (VwRoutine)VwFreeProc;
    table[VW_RTN_SET_USER] = (VwRoutine)VwSetUser;
    table[VW_RTN_SET_SO_RTN] = (VwRoutine)VwSetSoRtn;
}
#endif

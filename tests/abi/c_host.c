/*
 * A host written in C that has never seen the module's sources: it loads the
 * built module with dlopen, resolves every entry point by name and through
 * VwGetRtns, prints what the module says of itself and drives one instance's
 * frame. Exit status 0 when every check held.
 *
 *   c_host MODULE        checks and prints the module's self-description
 */
#include "pfsfilter.h"

#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* A failed check is counted and the run goes on, so one run shows as many failures as it can; main
   turns any count but 0 into exit status 1. */
static int failures = 0;

/* The loop that runs once makes CHECK a single statement, also under an if without braces. The
   condition is evaluated exactly once, which matters because many checks contain the very call
   they test. */
#define CHECK(cond)                                                                                \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            fprintf(stderr, "c_host: check failed at line %d: %s\n", __LINE__, #cond);             \
            ++failures;                                                                            \
        }                                                                                          \
    } while (0)

/* The host's one utility routine, found by the module in this program. */
int32_t UTGetGlobalOption(uint32_t option, void *value, uint32_t *size)
{
    uint32_t units = 4;
    /* The caller's size must leave room for four bytes; otherwise the call fails and nothing is
       written. */
    if (option != VW_OPTION_INPUT_BUFFER_UNITS || *size < sizeof units) {
        return -1;
    }
    memcpy(value, &units, sizeof units);
    return 0;
}

/* An in-memory stream: the HostStream comes first in the host's record. */
typedef struct {
    HostStream base;
    const unsigned char *data;
    uint32_t size;
    uint32_t position;
} CStream;

static int32_t StreamRead(HostStream *s, void *buffer, uint32_t size, uint32_t *count)
{
    /* The pointer is the address of base, and C puts no padding before a first member, so it is
       the address of the whole CStream too. */
    CStream *c = (CStream *)s;
    /* Past the end the count is 0 instead of a wrapped difference. Near it the read is short: at
       position 4000 of 4096 bytes, a request for 1024 delivers 96. */
    uint32_t left = c->position < c->size ? c->size - c->position : 0;
    uint32_t n = left < size ? left : size;
    memcpy(buffer, c->data + c->position, n);
    c->position += n;
    *count = n;
    return 0;
}

static int32_t StreamSeek(HostStream *s, int16_t origin, int32_t offset)
{
    CStream *c = (CStream *)s;
    /* Only offsets from origin 0 are served. One beyond the end is accepted, and the next read
       then delivers nothing. */
    if (origin != 0 || offset < 0) {
        return -1;
    }
    c->position = (uint32_t)offset;
    return 0;
}

static int32_t StreamTell(HostStream *s, uint32_t *position)
{
    *position = ((CStream *)s)->position;
    return 0;
}

static int32_t StreamQuery(HostStream *s, int32_t what, int32_t arg)
{
    (void)s;
    (void)what;
    (void)arg;
    return -1; /* no 64-bit positioning: the 32-bit routines serve */
}

/* What OnSection saw, kept in globals because a plain C callback has no other place to leave it
   for main. */
static int sections = 0;
static uintptr_t seenUser1 = 0, seenUser2 = 0;

static void OnSection(int32_t a, int32_t b, int32_t c, uintptr_t user1, uintptr_t user2)
{
    CHECK(a == 0 && b == 0 && c == 0);
    seenUser1 = user1;
    seenUser2 = user2;
    ++sections;
}

/* The types behind the table's generic VwRoutine pointers. Each must match the routine it is cast
   to, since C leaves a call through a wrong function type undefined. */
typedef void (*GetRtnsFn)(VwRoutine *, uint16_t);
typedef int32_t (*GetInfoFn)(void *, uint16_t);
typedef FilterProc *(*AllocProcFn)(void);
typedef void (*FreeProcFn)(FilterProc *);
typedef void (*LocalUpFn)(HostStream *, InputBuffer **, FilterProc *);
typedef void (*LocalDownFn)(InputBuffer *, HostStream **);
typedef void (*SetSoRtnFn)(int16_t, VwRoutine, FilterProc *);
typedef void (*SetUserFn)(uintptr_t, uintptr_t, FilterProc *);
typedef void (*GetDataFn)(void *, FilterProc *);
typedef void (*SetDataFn)(const void *, FilterProc *);
typedef int16_t (*SectionFn)(InputBuffer *, FilterProc *);
typedef int16_t (*TellFn)(InputBuffer *, uint32_t *);
typedef int16_t (*SeekFn)(InputBuffer *, const uint32_t *);

static const char *const kEntryNames[] = {
    "VwGetRtns",
    "VwGetInfo",
    "VwAllocProc",
    "VwFreeProc",
    "VwLocalUp",
    "VwLocalDown",
    "VwSetSoRtn",
    "VwSetUser",
    "VwGetData",
    "VwSetData",
    "VwStreamOpen",
    "VwStreamSection",
    "VwStreamRead",
    "VwStreamTell",
    "VwStreamSeek",
    "VwDoSpecial",
    "SODummy",
    "VwStreamClose",
    "VwStreamReadRecord",
    "VwGetSectionDataFunc",
    "VwSetSectionDataFunc",
};

/* Asks for information codes 1 to 13, each of which must answer 1, and prints each value in the
   width and form its code calls for. The codes on either side, 0 and 14, must answer 0. */
static void Describe(GetInfoFn getInfo)
{
    unsigned char buffer[64];
    uint16_t v16;
    uint32_t v32;
    int code;
    for (code = 1; code <= 13; ++code) {
        /* Clearing the buffer for each code keeps the last answer from showing through, and ends a
           text that the module writes without its own terminator. */
        memset(buffer, 0, sizeof buffer);
        CHECK(getInfo(buffer, (uint16_t)code) == 1);
        printf("info %2d: ", code);
        if (code == VW_INFO_FORMAT_IDS) {
            int i;
            for (i = 0; i < VW_FORMAT_COUNT; ++i) {
                /* Copied out because a byte array promises no alignment for a 16-bit read. */
                memcpy(&v16, buffer + 2 * i, 2);
                printf("%s%u", i ? " " : "", v16);
            }
            /* These bytes were cleared above, so an id other than 0 that ran past the first 14
               bytes would show here. */
            CHECK(buffer[14] == 0 && buffer[15] == 0);
        } else if (code == VW_INFO_BUILD_DATE || code == VW_INFO_BUILD_TIME) {
            printf("\"%s\"", (const char *)buffer);
        } else if (code == VW_INFO_MARKER || code == VW_INFO_VALUE_13) {
            memcpy(&v32, buffer, 4);
            printf("0x%08X", v32);
        } else {
            memcpy(&v16, buffer, 2);
            printf("%u", v16);
        }
        printf("\n");
    }
    CHECK(getInfo(buffer, 0) == 0);
    CHECK(getInfo(buffer, 14) == 0);
}

int main(int argc, char **argv)
{
    void *module;
    VwRoutine table[VW_RTN_TABLE_SIZE];
    size_t i;
    GetRtnsFn getRtns;
    GetInfoFn getInfo;
    AllocProcFn allocProc;
    FilterProc *proc;
    InputBuffer *handle = NULL;
    HostStream *back = NULL;
    CStream stream;
    unsigned char document[4096];
    /* The extra byte leaves room for a whole block that starts at save + 1. */
    unsigned char save[VW_SAVE_BLOCK_SIZE + 1];
    unsigned char again[VW_SAVE_BLOCK_SIZE];
    uint32_t position = 0, marker = 0;
    uint16_t size16 = 0;

    if (argc != 2) {
        fprintf(stderr, "usage: c_host MODULE\n");
        return 2;
    }
    /* RTLD_NOW resolves the module's function references at once, so a missing one fails here and
       not in the middle of a check. This program must export UTGetGlobalOption for the module to
       find it. */
    module = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (module == NULL) {
        fprintf(stderr, "c_host: %s\n", dlerror());
        return 1;
    }
    /* A missing name is only counted, so that the run lists all that are missing. */
    for (i = 0; i < sizeof kEntryNames / sizeof kEntryNames[0]; ++i) {
        if (dlsym(module, kEntryNames[i]) == NULL) {
            fprintf(stderr, "c_host: entry point %s missing\n", kEntryNames[i]);
            ++failures;
        }
    }
    *(void **)(&getRtns) = dlsym(module, "VwGetRtns");
    *(void **)(&getInfo) = dlsym(module, "VwGetInfo");
    /* Everything below goes through these two, so the run ends here without them. They were stored
       through void ** because ISO C has no conversion from an object pointer to a function
       pointer. */
    if (getRtns == NULL || getInfo == NULL) {
        return 1;
    }

    printf("module: %s\n", argv[1]);
    Describe(getInfo);
    /* The && compares size16 only after the call has filled it. */
    CHECK(getInfo(&size16, VW_INFO_SAVE_BLOCK_SIZE) == 1 && size16 == VW_SAVE_BLOCK_SIZE);
    CHECK(getInfo(&size16, VW_INFO_FILTER_STATE_SIZE) == 1 && size16 == VW_FILTER_STATE_SIZE);
    CHECK(getInfo(&marker, VW_INFO_MARKER) == 1 && marker == VW_FILTER_MARKER);

    /* The entry table, version 30: every slot the module knows. */
    memset(table, 0, sizeof table);
    getRtns(table, 30);
    for (i = 0; i <= 14; ++i) {
        CHECK(table[i] != NULL);
    }
    /* The table and the exported names must lead to the same functions; SODummy fills two slots. */
    CHECK(table[VW_RTN_STREAM_OPEN] == (VwRoutine)dlsym(module, "VwStreamOpen"));
    CHECK(table[VW_RTN_DUMMY_14] == (VwRoutine)dlsym(module, "SODummy"));
    CHECK(table[VW_RTN_DUMMY_17] == (VwRoutine)dlsym(module, "SODummy"));
    CHECK(table[VW_RTN_DO_SPECIAL] == (VwRoutine)dlsym(module, "VwDoSpecial"));
    /* The table was cleared before the call, so NULL here means that the module left these slots
       alone. */
    CHECK(table[15] == NULL && table[16] == NULL && table[34] == NULL);
    allocProc = (AllocProcFn)table[VW_RTN_ALLOC_PROC];

    /* One instance's frame, through the table only. */
    memset(document, 'x', sizeof document);
    memset(&stream, 0, sizeof stream);
    /* Entries of the stream not set here stay NULL from the memset. */
    stream.base.read = StreamRead;
    stream.base.seek = StreamSeek;
    stream.base.tell = StreamTell;
    stream.base.query = StreamQuery;
    stream.data = document;
    stream.size = sizeof document;

    proc = allocProc();
    CHECK(proc != NULL);
    /* CHECK does not stop the run, so a null instance has to be caught before it is used. */
    if (proc == NULL) {
        return 1;
    }
    ((LocalUpFn)table[VW_RTN_LOCAL_UP])(&stream.base, &handle, proc);
    CHECK(handle != NULL);
    if (handle == NULL) {
        return 1;
    }
    ((SetSoRtnFn)table[VW_RTN_SET_SO_RTN])(VW_CB_SECTION, (VwRoutine)OnSection, proc);
    ((SetUserFn)table[VW_RTN_SET_USER])((uintptr_t)0x1234, (uintptr_t)&stream, proc);
    /* The callback and the user values must be set before this call, which has to invoke OnSection
       exactly once and before it returns. */
    CHECK(((SectionFn)table[VW_RTN_STREAM_SECTION])(handle, proc) == 0);
    CHECK(sections == 1 && seenUser1 == 0x1234 && seenUser2 == (uintptr_t)&stream);

    /* Save blocks may have any alignment: use an odd address. */
    memset(save, 0xAB, sizeof save);
    ((GetDataFn)table[VW_RTN_GET_DATA])(save + 1, proc);
    ((SetDataFn)table[VW_RTN_SET_DATA])(save + 1, proc);
    ((GetDataFn)table[VW_RTN_GET_DATA])(again, proc);
    /* The state was saved, set back from the save and saved again; both saves must hold the same
       bytes. */
    CHECK(memcmp(save + 1, again, sizeof again) == 0);

    CHECK(((TellFn)table[VW_RTN_STREAM_TELL])(handle, &position) == 0 && position == 0);
    position = 1024;
    CHECK(((SeekFn)table[VW_RTN_STREAM_SEEK])(handle, &position) == 0);
    /* Cleared so that the 1024 checked next must come from the tell routine and is not left over
       from the seek's argument. */
    position = 0;
    CHECK(((TellFn)table[VW_RTN_STREAM_TELL])(handle, &position) == 0 && position == 1024);

    ((LocalDownFn)table[VW_RTN_LOCAL_DOWN])(handle, &back);
    CHECK(back == &stream.base);
    ((FreeProcFn)table[VW_RTN_FREE_PROC])(proc);
    /* Unloading comes last, since every pointer in the table leads into the module. */
    dlclose(module);

    if (failures != 0) {
        fprintf(stderr, "c_host: %d check(s) failed\n", failures);
        return 1;
    }
    printf("c_host: the module's frame behaves as its interface says\n");
    return 0;
}

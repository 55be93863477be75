/*
 * Prints the format and the text of PFS documents, a host in plain C99 that
 * drives the filter module itself:
 *   print_text_c FILE...
 * For each file, a line "FILE: FORMAT (ID)", then its text in UTF-8, one line
 * per paragraph. Exit status 0 when every file was read to its end, 1 when
 * one was not a PFS document, could not be read or was damaged (its data
 * ended before the document did: the text up to there is printed).
 *
 * Built with `cc -std=c99 print_text.c $(pkg-config --cflags --libs pfshost) -ldl`
 * or with the CMakeLists.txt beside it (find_package(pfsfilter), which names
 * the installed module; else it is found as pfshost.h says). The host
 * library gives the detected format, the module's path and the characters
 * as UTF-8 (pfsfilter/host/pfshost.h), and UTGetGlobalOption, which the module
 * imports; everything else is the module's interface (pfsfilter/pfsfilter.h).
 */
#include <dlfcn.h>
#include <errno.h>
#include <pfsfilter/host/pfshost.h>
#include <pfsfilter/pfsfilter.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* The module's entry points, from its table (VwGetRtns). */
typedef struct {
    int32_t (*getInfo)(void *, uint16_t);
    FilterProc *(*allocProc)(void);
    void (*freeProc)(FilterProc *);
    void (*localUp)(HostStream *, InputBuffer **, FilterProc *);
    void (*localDown)(InputBuffer *, HostStream **);
    void (*setSoRtn)(int16_t, VwRoutine, FilterProc *);
    void (*setUser)(uintptr_t, uintptr_t, FilterProc *);
    int16_t (*streamOpen)(InputBuffer *, int16_t, void *, FileInfo *, FilterProc *);
    int16_t (*streamSection)(InputBuffer *, FilterProc *);
    int16_t (*streamRead)(InputBuffer *, FilterProc *);
} Module;

/* The input: a file, with the HostStream first. */
typedef struct {
    HostStream base;
    FILE *file;
} FileStream;

static int32_t StreamRead(HostStream *s, void *buffer, uint32_t size, uint32_t *count)
{
    FileStream *f = (FileStream *)s;
    *count = (uint32_t)fread(buffer, 1, size, f->file);
    return ferror(f->file) ? -1 : 0;
}

static int32_t StreamSeek(HostStream *s, int16_t origin, int32_t offset)
{
    return origin == 0 && offset >= 0 && fseek(((FileStream *)s)->file, offset, SEEK_SET) == 0 ? 0
                                                                                               : -1;
}

static int32_t StreamTell(HostStream *s, uint32_t *position)
{
    long at = ftell(((FileStream *)s)->file);
    *position = at < 0 ? 0 : (uint32_t)at;
    return 0;
}

static int32_t StreamQuery(HostStream *s, int32_t what, int32_t arg)
{
    (void)s;
    (void)what;
    (void)arg;
    return -1; /* no 64-bit routines: documents below 2 GiB */
}

/* What the callbacks learn of one read; user word 1 points to it. */
typedef struct {
    unsigned long events; /* callbacks since the read began */
    int ended;            /* callback 5 reported the end of the document */
    int damaged;          /* callback 20: the data ended early */
} Reading;

static void OnChar(uint16_t ch, uintptr_t user1, uintptr_t user2)
{
    char utf8[4];
    size_t n = PfsHostCharToUtf8(ch, utf8);
    (void)user2;
    ++((Reading *)user1)->events;
    fwrite(utf8, 1, n, stdout);
}

static uint16_t OnBreak(int16_t kind, int16_t value, uintptr_t user1, uintptr_t user2)
{
    Reading *r = (Reading *)user1;
    (void)value;
    (void)user2;
    ++r->events;
    if (kind == VW_BREAK_PARAGRAPH) {
        putchar('\n');
    } else if (kind == VW_BREAK_DOCUMENT) {
        r->ended = 1;
    }
    return 0; /* go on: one read delivers the whole document */
}

static void OnDataError(int32_t code, uintptr_t user1, uintptr_t user2)
{
    (void)code;
    (void)user2;
    ((Reading *)user1)->damaged = 1;
}

static int LoadModule(Module *m)
{
    char path[4096];
#ifdef PFSFILTER_MODULE_PATH
    size_t n = strlen(PFSFILTER_MODULE_PATH); /* named by the CMake package */
    memcpy(path, PFSFILTER_MODULE_PATH, n < sizeof path ? n + 1 : 0);
#else
    size_t n = PfsHostModulePath(path, sizeof path);
#endif
    void *lib;
    VwRoutine table[VW_RTN_TABLE_SIZE];
    void (*getRtns)(VwRoutine *, uint16_t);
    uint16_t saveSize = 0, stateSize = 0;
    uint32_t marker = 0;

    if (n == 0 || n >= sizeof path) {
        fprintf(stderr, "print_text_c: no filter module found (set PFSFILTER_MODULE)\n");
        return 0;
    }
    lib = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (lib == NULL) {
        fprintf(stderr, "print_text_c: %s\n", dlerror());
        return 0;
    }
    *(void **)&getRtns = dlsym(lib, "VwGetRtns");
    if (getRtns == NULL) {
        fprintf(stderr, "print_text_c: %s has no VwGetRtns\n", path);
        return 0;
    }
    memset(table, 0, sizeof table);
    getRtns(table, 30);
    m->getInfo = (int32_t(*)(void *, uint16_t))table[VW_RTN_GET_INFO];
    m->allocProc = (FilterProc * (*)(void)) table[VW_RTN_ALLOC_PROC];
    m->freeProc = (void (*)(FilterProc *))table[VW_RTN_FREE_PROC];
    m->localUp = (void (*)(HostStream *, InputBuffer **, FilterProc *))table[VW_RTN_LOCAL_UP];
    m->localDown = (void (*)(InputBuffer *, HostStream **))table[VW_RTN_LOCAL_DOWN];
    m->setSoRtn = (void (*)(int16_t, VwRoutine, FilterProc *))table[VW_RTN_SET_SO_RTN];
    m->setUser = (void (*)(uintptr_t, uintptr_t, FilterProc *))table[VW_RTN_SET_USER];
    m->streamOpen = (int16_t(*)(InputBuffer *, int16_t, void *, FileInfo *,
                                FilterProc *))table[VW_RTN_STREAM_OPEN];
    m->streamSection = (int16_t(*)(InputBuffer *, FilterProc *))table[VW_RTN_STREAM_SECTION];
    m->streamRead = (int16_t(*)(InputBuffer *, FilterProc *))table[VW_RTN_STREAM_READ];
    /* A module of this interface: the sizes and the marker of pfsfilter.h. */
    if (m->getInfo == NULL || m->getInfo(&saveSize, VW_INFO_SAVE_BLOCK_SIZE) != 1 ||
        m->getInfo(&stateSize, VW_INFO_FILTER_STATE_SIZE) != 1 ||
        m->getInfo(&marker, VW_INFO_MARKER) != 1 || saveSize != VW_SAVE_BLOCK_SIZE ||
        stateSize != VW_FILTER_STATE_SIZE || marker != VW_FILTER_MARKER) {
        fprintf(stderr, "print_text_c: %s is not a module of this interface\n", path);
        return 0;
    }
    return 1;
}

/* Prints one document; 1 when it was read to its end. */
static int PrintDocument(const Module *m, const char *path)
{
    FileStream stream;
    FilterProc *proc;
    InputBuffer *handle = NULL;
    HostStream *back;
    FileInfo info;
    Reading reading;
    int ok = 0;
    int id = PfsHostIdentifyFile(path);

    if (id < 0) {
        fprintf(stderr, "%s: %s\n", path, strerror(errno));
        return 0;
    }
    if (id == 0) {
        fprintf(stderr, "%s: not a PFS document\n", path);
        return 0;
    }
    printf("%s: %s (%d)\n", path, PfsHostFormatName(id), id);

    memset(&stream, 0, sizeof stream);
    stream.base.read = StreamRead;
    stream.base.seek = StreamSeek;
    stream.base.tell = StreamTell;
    stream.base.query = StreamQuery;
    stream.file = fopen(path, "rb");
    if (stream.file == NULL) {
        fprintf(stderr, "%s: %s\n", path, strerror(errno));
        return 0;
    }
    proc = m->allocProc();
    if (proc != NULL) {
        m->localUp(&stream.base, &handle, proc);
    }
    if (handle == NULL) {
        fprintf(stderr, "%s: the module has no memory for it\n", path);
    } else {
        memset(&reading, 0, sizeof reading);
        m->setSoRtn(VW_CB_CHAR, (VwRoutine)OnChar, proc);
        m->setSoRtn(VW_CB_BREAK, (VwRoutine)OnBreak, proc);
        m->setSoRtn(VW_CB_DATA_ERROR, (VwRoutine)OnDataError, proc);
        m->setUser((uintptr_t)&reading, 0, proc);
        if (m->streamOpen(handle, (int16_t)id, NULL, &info, proc) != 0) {
            fprintf(stderr, "%s: the module does not take it as %s\n", path, PfsHostFormatName(id));
        } else {
            m->streamSection(handle, proc);
            /* One read runs to the end of the document; a read that delivers
             * nothing would be a fault of the module, not a reason to spin. */
            while (!reading.ended) {
                reading.events = 0;
                m->streamRead(handle, proc);
                if (reading.events == 0 && !reading.ended) {
                    fprintf(stderr, "%s: a read delivered nothing\n", path);
                    break;
                }
            }
            /* The end comes after a data error too: damage is not success. */
            if (reading.damaged) {
                fprintf(stderr, "%s: the data ended before the document did\n", path);
            }
            ok = reading.ended && !reading.damaged;
        }
        m->localDown(handle, &back);
    }
    if (proc != NULL) {
        m->freeProc(proc);
    }
    fclose(stream.file);
    fflush(stdout);
    return ok;
}

int main(int argc, char **argv)
{
    Module module;
    int i, failed = 0;

    if (argc < 2) {
        fprintf(stderr, "usage: print_text_c FILE...\n");
        return 2;
    }
    if (!LoadModule(&module)) {
        return 1;
    }
    for (i = 1; i < argc; ++i) {
        if (!PrintDocument(&module, argv[i])) {
            failed = 1;
        }
    }
    return failed;
}

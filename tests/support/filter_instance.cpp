/*
 * Sets up, drives and takes down one filter over an in-memory document, with a recorder receiving
 * its callbacks.
 */
#include "filter_instance.h"

#include <stdexcept>

namespace pfs::test {

FilterInstance::FilterInstance(std::vector<uint8_t> document, bool offer64)
    : stream(std::move(document), offer64)
{
    proc = VwAllocProc();
    if (proc == nullptr) {
        throw std::runtime_error("VwAllocProc failed");
    }
    VwLocalUp(stream.Host(), &handle, proc);
    if (handle == nullptr) {
        throw std::runtime_error("VwLocalUp gave no handle");
    }
    // Hands the recorder's own address to the filter, so the instance must stay where it is.
    rec.Register(proc);
}

FilterInstance::~FilterInstance()
{
    HostStream *back = nullptr;
    if (handle != nullptr) {
        // The handle goes down while proc and the stream member still exist; the returned stream
        // pointer is not used.
        VwLocalDown(handle, &back);
    }
    VwFreeProc(proc);
}

int16_t FilterInstance::Open(int16_t formatId, FileInfo *info)
{
    return VwStreamOpen(handle, formatId, nullptr, info, proc);
}

int FilterInstance::ReadToEnd(int maxReads)
{
    int reads = 0;
    // Both flags are set by the recorder's callbacks during Read.
    while (!rec.documentEnded && !rec.dataError && reads < maxReads) {
        Read();
        ++reads;
    }
    return reads;
}

// State block and input position belong together; Restore puts back both.
Bookmark FilterInstance::Save()
{
    Bookmark mark;
    VwGetData(mark.block.data(), proc);
    (void)VwStreamTell(handle, &mark.position);
    return mark;
}

void FilterInstance::Restore(const Bookmark &mark)
{
    VwSetData(mark.block.data(), proc);
    (void)VwStreamSeek(handle, &mark.position);
}

} // namespace pfs::test

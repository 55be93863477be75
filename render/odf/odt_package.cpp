/*
 * Builds a zip with libzip in a memory buffer and copies it into a string. Members are only
 * registered at first; zip_close reads and compresses them into the buffer, which is then opened
 * as a source and read back. A failure on the way returns false with libzip's message or one of
 * our own.
 */
#include "odt_package.h"

#include <memory>
#include <zip.h>

namespace pfs::render {
namespace {

// 1980-01-02 00:00 UTC: the start of the zip format's calendar, a day in so
// that no time zone takes it before the epoch.
constexpr time_t kMemberTime = 315619200;

// Drops one reference; libzip frees the source itself when the last one goes.
struct SourceFree {
    void operator()(zip_source_t *s) const { zip_source_free(s); }
};
using SourcePtr = std::unique_ptr<zip_source_t, SourceFree>;

// Copies the text before zip_error_fini, which may free the string that libzip returned. The error
// is used up afterwards.
std::string ZipMessage(zip_error_t *error)
{
    std::string message = zip_error_strerror(error);
    zip_error_fini(error);
    return message;
}

bool AddMember(
    zip_t *zip, const std::string &path, const std::string &data, bool store, std::string &error)
{
    // The final 0 leaves the bytes with the caller: libzip neither copies nor frees them.
    zip_source_t *source = zip_source_buffer(zip, data.data(), data.size(), 0);
    if (source == nullptr) {
        error = zip_strerror(zip);
        return false;
    }
    const zip_int64_t index = zip_file_add(zip, path.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        // zip_file_add takes the source over only when it succeeds, so after a failure it is still
        // ours to free.
        zip_source_free(source);
        error = zip_strerror(zip);
        return false;
    }
    const auto idx = static_cast<zip_uint64_t>(index);
    if (zip_set_file_compression(zip, idx, store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0) != 0 ||
        zip_file_set_mtime(zip, idx, kMemberTime, 0) != 0) {
        error = zip_strerror(zip);
        return false;
    }
    return true;
}

} // namespace

bool BuildOdtPackage(const std::vector<PackageMember> &members,
                     std::string &archive,
                     std::string &error)
{
    zip_error_t zerr;
    zip_error_init(&zerr);
    SourcePtr buffer(zip_source_buffer_create(nullptr, 0, 0, &zerr));
    if (!buffer) {
        error = ZipMessage(&zerr);
        return false;
    }
    zip_t *zip = zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &zerr);
    if (zip == nullptr) {
        error = ZipMessage(&zerr);
        return false;
    }
    zip_error_fini(&zerr);
    // The archive must not free the buffer on closing: we read it afterwards.
    zip_source_keep(buffer.get());

    // The member data must live until zip_close, which reads it.
    const std::string mimetype(kOdtMediaType);
    bool ok = AddMember(zip, "mimetype", mimetype, true, error);
    for (const PackageMember &m : members) {
        // Once a member fails, the short circuit skips the rest and keeps the first error message.
        ok = ok && AddMember(zip, m.path, m.data, false, error);
    }
    if (!ok) {
        zip_discard(zip);
        return false;
    }
    if (zip_close(zip) != 0) {
        // A failed zip_close leaves the archive open, so the message is copied before zip_discard
        // frees it.
        error = zip_strerror(zip);
        zip_discard(zip);
        return false;
    }

    zip_stat_t st;
    zip_stat_init(&st);
    // The size counts only if its valid bit is set, since a stat can succeed without knowing it.
    if (zip_source_stat(buffer.get(), &st) != 0 || (st.valid & ZIP_STAT_SIZE) == 0 ||
        zip_source_open(buffer.get()) != 0) {
        error = zip_error_strerror(zip_source_error(buffer.get()));
        return false;
    }
    archive.resize(st.size);
    const zip_int64_t got = zip_source_read(buffer.get(), archive.data(), st.size);
    zip_source_close(buffer.get());
    // A short read counts as failure too; archive has been resized by then, so its content holds
    // only when true is returned.
    if (got < 0 || static_cast<zip_uint64_t>(got) != st.size) {
        error = "could not read back the archive";
        return false;
    }
    return true;
}

} // namespace pfs::render

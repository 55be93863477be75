#include "records/identification.h"

namespace pfs::records {

const char *DroidStatus(ReadStatus status)
{
    switch (status) {
    case ReadStatus::Done:
        return "Done";
    case ReadStatus::NotFound:
        return "Not found";
    case ReadStatus::AccessDenied:
        return "Access denied";
    case ReadStatus::Error:
        break;
    }
    return "Error";
}

std::string ArchiveIdentifier(const FormatFacts &format)
{
    return format.puid ? *format.puid : "pfsfilter/" + std::to_string(format.id);
}

} // namespace pfs::records

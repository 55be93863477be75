#include "convert/outcome.h"

namespace pfs::convert {

std::string_view OutcomeName(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Converted:
        return "converted";
    case Outcome::Damaged:
        return "damaged";
    case Outcome::NotPfs:
        return "not-pfs";
    case Outcome::Skipped:
        return "skipped";
    case Outcome::Failed:
        return "failed";
    case Outcome::Interrupted:
        return "interrupted";
    case Outcome::Container:
        return "container";
    }
    return "failed";
}

} // namespace pfs::convert

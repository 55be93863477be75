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

std::optional<Outcome> OutcomeOfName(std::string_view name)
{
    for (Outcome o : {Outcome::Converted, Outcome::Damaged, Outcome::NotPfs, Outcome::Skipped,
                      Outcome::Failed, Outcome::Interrupted}) {
        if (OutcomeName(o) == name) {
            return o;
        }
    }
    return std::nullopt;
}

std::string UnreadableReason(const host::Gaps &gaps, bool dataEnded)
{
    // One line however many ranges: the first few, then how many more.
    constexpr size_t kListed = 8;
    std::string reason = std::string(kUnreadableMessage) + ":";
    for (size_t i = 0; i < gaps.size() && i < kListed; ++i) {
        const host::Gap &g = gaps[i];
        reason += (i == 0 ? " " : ", ") + std::to_string(g.length) + " bytes at byte " +
                  std::to_string(g.offset) + " (" + std::string(host::GapReasonName(g.reason)) +
                  ")";
    }
    if (gaps.size() > kListed) {
        reason += " and " + std::to_string(gaps.size() - kListed) + " more";
    }
    if (dataEnded) {
        reason += "; " + std::string(kDamagedMessage);
    }
    return reason;
}

} // namespace pfs::convert

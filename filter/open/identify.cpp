// Identification by the document's own signatures, as the family's table
// gives them: the First Choice signature at 9, tested first; the six bytes at
// 641 and the version character at 649 for the Write family.
#include "open/identify.h"

#include "family/format_family.h"
#include "input/input_buffer.h"
#include "pfsfilter.h"

namespace {

constexpr uint32_t kFcSignatureAt = 9;
constexpr uint32_t kWriteSignatureAt = 641;
constexpr uint32_t kWriteVersionAt = 649;

// Reads n bytes into out. A byte beyond the end of the data takes part in the
// comparisons as 0xFF, the low byte of the end-of-data value, so a short
// document cannot match a signature it does not hold.
void ReadBytes(InputBuffer *input, uint8_t *out, int n)
{
    for (int i = 0; i < n; ++i) {
        out[i] = uint8_t(InputGetByte(input) & 0xFF);
    }
}

// The reader variant that serves a format id of the Write family.
uint8_t VariantOf(int16_t id)
{
    switch (id) {
    case VW_FORMAT_PFS_WRITE_A:
        return kVariantWriteA;
    case VW_FORMAT_PFS_WRITE_B:
        return kVariantWriteB;
    case VW_FORMAT_IBM_WRITING_ASSIST:
        return kVariantIbmWritingAssistant;
    case VW_FORMAT_PROFESSIONAL_WRITE1:
        return kVariantProWrite1;
    case VW_FORMAT_PROFESSIONAL_WRITE2:
        return kVariantProWrite2;
    default:
        return kVariantNone;
    }
}

// The Write-family variant of the bytes read at 641 (signature) and 649
// (version character), by the family's table, or kVariantNone.
uint8_t WriteVariantOf(const uint8_t *sig, uint8_t version)
{
    const auto at = [&](uint32_t offset) -> unsigned {
        if (offset >= kWriteSignatureAt && offset < kWriteSignatureAt + 6) {
            return sig[offset - kWriteSignatureAt];
        }
        return offset == kWriteVersionAt ? version : 0x100u;
    };
    const pfs::family::Format *format = pfs::family::IdentifyBytes(at);
    return format != nullptr ? VariantOf(format->id) : uint8_t(kVariantNone);
}

// Whether the nine bytes read at 9 are the First Choice signature.
bool IsFirstChoice(const uint8_t *sig)
{
    const pfs::family::Format &fc = *pfs::family::FindFormat(VW_FORMAT_FIRST_CHOICE_3);
    return pfs::family::HasSignature(fc.signatures[0], [&](uint32_t offset) -> unsigned {
        return offset >= kFcSignatureAt && offset < kFcSignatureAt + 9
                   ? sig[offset - kFcSignatureAt]
                   : 0x100u;
    });
}

} // namespace

uint16_t IdentifyDocument(FilterState *state)
{
    InputBuffer *input = state->input;

    uint8_t fcSig[9];
    (void)InputSeek(input, kFcSignatureAt);
    ReadBytes(input, fcSig, 9);
    state->fcVersion = InputGetByte(input) == '3' ? 3 : 2;
    if (IsFirstChoice(fcSig)) {
        state->variant = kVariantFirstChoice;
        (void)InputSeek(input, 0);
        return 0;
    }

    uint8_t sig[6];
    uint8_t skipped[2];
    uint8_t version[4]; // the version character and three bytes not looked at
    (void)InputSeek(input, kWriteSignatureAt);
    ReadBytes(input, sig, 6);
    ReadBytes(input, skipped, 2);
    ReadBytes(input, version, 4);

    uint8_t variant = WriteVariantOf(sig, version[0]);
    if (variant == kVariantNone) {
        return 1;
    }
    state->variant = variant;
    (void)InputSeek(input, 0);
    return 0;
}

// Identification by the document's own signatures: "GERBILDOC" at 9 for
// First Choice, tested first; the six bytes at 641 for the Write family.
#include "open/identify.h"

#include "input/input_buffer.h"

namespace {

constexpr uint32_t kFcSignatureAt = 9;
constexpr uint32_t kWriteSignatureAt = 641;

// Reads n bytes into out. A byte beyond the end of the data takes part in the
// comparisons as 0xFF, the low byte of the end-of-data value, so a short
// document cannot match a signature it does not hold.
void ReadBytes(InputBuffer *input, uint8_t *out, int n)
{
    for (int i = 0; i < n; ++i) {
        out[i] = uint8_t(InputGetByte(input) & 0xFF);
    }
}

// Exact, case-sensitive comparison over the signature's full length.
bool Matches(const uint8_t *bytes, const char *signature, int n)
{
    for (int i = 0; i < n; ++i) {
        if (bytes[i] != uint8_t(signature[i])) {
            return false;
        }
    }
    return true;
}

// The Write-family variant of the signature at 641, or kVariantNone.
uint8_t WriteVariantOf(const uint8_t *sig, uint8_t version)
{
    if (Matches(sig, "WRD PC", 6) || Matches(sig, "TYPE 2", 6)) {
        if (version == '1') {
            return kVariantWriteA;
        }
        return version == '2' ? kVariantWriteB : kVariantNone;
    }
    if (Matches(sig, "IBM   ", 6)) {
        return kVariantIbmWritingAssistant;
    }
    if (Matches(sig, "TYPE 3", 6)) {
        return kVariantProWrite1;
    }
    if (Matches(sig, "TYPE 4", 6)) {
        return kVariantProWrite2;
    }
    return kVariantNone;
}

} // namespace

uint16_t IdentifyDocument(FilterState *state)
{
    InputBuffer *input = state->input;

    uint8_t fcSig[9];
    (void)InputSeek(input, kFcSignatureAt);
    ReadBytes(input, fcSig, 9);
    state->fcVersion = InputGetByte(input) == '3' ? 3 : 2;
    if (Matches(fcSig, "GERBILDOC", 9)) {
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

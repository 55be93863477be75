// Opening a document: the host's file information, identification, the
// header of the family, where the header and footer texts lie and where the
// body starts. Every read then announces the tab stops and hands over to the
// body reader of the variant.
#include "open/stream_open.h"

#include "callbacks.h"
#include "format_table.h"
#include "input/input_buffer.h"
#include "open/fc_header.h"
#include "open/identify.h"
#include "open/record.h"
#include "open/tab_stops.h"
#include "open/write_header.h"
#include "readers/body_readers.h"

#include <cstring>

namespace {

constexpr uint32_t kFileInfoSize = VW_FILE_INFO_SIZE;
constexpr uint32_t kWriteHeaderEnd = 1024; // the body is searched from here
constexpr uint32_t kFcBodyStart = 512;
constexpr uint16_t kBodyMark = 12;   // the byte after which a Write-family body starts
constexpr uint16_t kRecordIntro = 7; // introduces a record

// Where each header and footer text starts: the byte after its length byte.
constexpr uint32_t kWriteTextPos[4] = {329, 403, 485, 559};
constexpr uint32_t kFcTextPos[4] = {29, 111, 193, 275};

// Writes the record size, the version and the name with its zero byte, and
// nothing else of the host's record.
void FillFileInfo(FileInfo *info, int16_t formatId)
{
    uint32_t size = kFileInfoSize;
    uint32_t version = VW_FILE_INFO_VERSION;
    std::memcpy(&info->size, &size, sizeof size);
    std::memcpy(&info->version, &version, sizeof version);
    // The name and its zero byte; the names are at most 32 characters.
    const char *name = FormatNameOf(formatId);
    for (int i = 0; i <= kFormatNameMax; ++i) {
        info->formatName[i] = name[i];
        if (name[i] == '\0') {
            break;
        }
    }
}

void SetTextPositions(FilterState *state, const uint32_t (&positions)[4])
{
    for (int i = 0; i < 4; ++i) {
        state->hfTextPos[i] = positions[i];
    }
}

// Places the input at the first body byte of a Write-family document: after
// the first byte 12 from offset 1024 on and the records that follow it.
void LocateWriteBody(FilterState *state)
{
    InputBuffer *input = state->input;
    (void)InputSeek(input, kWriteHeaderEnd);
    uint16_t byte;
    do {
        byte = InputGetByte(input);
    } while (byte != kBodyMark && byte != kEndOfData);

    byte = InputGetByte(input);
    while (byte == kRecordIntro) {
        ReadRecord(state);
        byte = InputGetByte(input);
    }
    // A document without a body leaves the input at the end of the data;
    // otherwise the body reader reads this byte first.
    if (byte != kEndOfData) {
        InputUngetByte(input);
    }
}

} // namespace

int16_t OpenDocument(FilterState *state, InputBuffer *input, int16_t formatId, FileInfo *info)
{
    std::memset(state, 0, sizeof *state);
    // Filled before identification: a rejected document gets it too.
    if (info != nullptr) {
        FillFileInfo(info, formatId);
    }
    state->input = input;
    state->skipLineEnd = 1;
    state->startValue = 24;

    if (IdentifyDocument(state) != 0) {
        return -1;
    }

    if (state->variant == kVariantFirstChoice) {
        ReadFcHeader(state);
        (void)InputSeek(input, kFcBodyStart);
        state->skipLineEnd = 0;
        SetTextPositions(state, kFcTextPos);
        return 0;
    }

    ReadWriteHeader(state);
    SetTextPositions(state, kWriteTextPos);
    LocateWriteBody(state);
    return 0;
}

void ReadDocument(FilterState *state, InputBuffer *input)
{
    // The host may have put back a saved block and position since the last
    // read; the handle is all that needs to be taken again.
    state->input = input;
    EmitTabStops(state);

    switch (state->variant) {
    case kVariantWriteA:
    case kVariantWriteB:
    case kVariantIbmWritingAssistant:
        ReadWriteBody(state, input);
        break;
    case kVariantProWrite1:
    case kVariantProWrite2:
        ReadProWriteBody(state, input);
        break;
    case kVariantFirstChoice:
        if (state->fcVersion == 3) {
            ReadFc3Body(state, input);
        } else {
            ReadFc2Body(state, input);
        }
        break;
    default: // no document is open
        break;
    }
}

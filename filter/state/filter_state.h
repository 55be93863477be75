// The filter state record: everything the filter knows about the document it
// reads. The first 332 bytes (the save block) hold every field that a read may
// change, and no pointer, so that a host can copy them out between two reads
// and put them back, also into another instance that opened the same
// document. The fields after the save block are set once by opening.
#ifndef PFSFILTER_STATE_FILTER_STATE_H
#define PFSFILTER_STATE_FILTER_STATE_H

#include "pfsfilter.h"

#include <cstddef>
#include <cstdint>

// Pending-work flags of hfPending.
inline constexpr uint16_t kHfOpenSubdoc = VW_HF_OPEN_SUBDOC; // a sub-document left open at a stop
inline constexpr uint16_t kHfHeader1 = VW_HF_HEADER1;
inline constexpr uint16_t kHfHeader2 = VW_HF_HEADER2;
inline constexpr uint16_t kHfFooter1 = VW_HF_FOOTER1;
inline constexpr uint16_t kHfFooter2 = VW_HF_FOOTER2;

// Attribute flags as every body reader decodes them.
inline constexpr uint8_t kAttrUnderline = 0x01;
inline constexpr uint8_t kAttrBold = 0x02;
inline constexpr uint8_t kAttr04 = 0x04;
inline constexpr uint8_t kAttr08 = 0x08;
inline constexpr uint8_t kAttr10 = 0x10;
inline constexpr uint8_t kAttrMask = 0x1F;

// Room of the tab table; the entry after the last stop holds kTabEnd.
inline constexpr int kTabTableSize = 100;
inline constexpr int16_t kTabEnd = int16_t(0xFFFF);
inline constexpr uint8_t kTabKindLeft = 0;
inline constexpr uint8_t kTabKindDecimal = 0x2E; // '.'

// Variant codes (DocVariant).
enum DocVariant : uint8_t {
    kVariantNone = 0,
    kVariantWriteA = 1,
    kVariantWriteB = 2,
    kVariantIbmWritingAssistant = 3,
    kVariantProWrite1 = 4,
    kVariantProWrite2 = 5,
    kVariantFirstChoice = 6,
};

// Alignment codes of the header and footer lines.
inline constexpr uint8_t kHfAlignCenter = 0;
inline constexpr uint8_t kHfAlignLeft = 1;
inline constexpr uint8_t kHfAlignRight = 2;

struct FilterState {
    // --- save block: changed by reads ---
    int16_t leftMargin;  // zero-based column
    int16_t rightMargin; // zero-based column
    int16_t lastIndent;  // leading spaces of the last Professional Write indent property
    uint16_t hfPending;  // kHf* flags
    int16_t tabCount;
    uint8_t charAttr;       // attribute flags in force in the body
    uint8_t hfAttr;         // attribute flags of the header/footer line being delivered
    uint8_t skipLineEnd;    // 1: drop the next Write line end
    uint8_t pwHide;         // Professional Write suppression state 0, 1, 2
    uint8_t inHeaderFooter; // 1: a header/footer is delivered in one piece
    uint8_t startValue;     // passed to callback 3
    int16_t tabPos[kTabTableSize];
    uint8_t tabKind[kTabTableSize];
    uint32_t subdocCount;
    uint8_t saveReserved[12]; // pads the save block to its 332 bytes

    // --- set once by opening ---
    uint8_t variant; // DocVariant
    uint8_t openReserved0[3];
    uint32_t hfTextPos[4]; // header 1, header 2, footer 1, footer 2
    int16_t hfLen[4];
    union {
        InputBuffer *input;
        uint64_t inputSlot; // keeps the layout the same on 32-bit systems
    };
    uint8_t footerAttr;
    uint8_t headerAttr;
    uint8_t headerAlign;
    uint8_t footerAlign;
    int16_t fcVersion;
    uint8_t openReserved1[10];
};

static_assert(sizeof(FilterState) == VW_FILTER_STATE_SIZE, "the host relies on 384 bytes");
static_assert(offsetof(FilterState, variant) == VW_SAVE_BLOCK_SIZE,
              "the save block must end where the fields set by opening begin");
static_assert(offsetof(FilterState, subdocCount) + sizeof(uint32_t) <= VW_SAVE_BLOCK_SIZE);
static_assert(offsetof(FilterState, input) % 8 == 0);
// The save-block offsets that pfsfilter.h publishes to hosts.
static_assert(offsetof(FilterState, leftMargin) == VW_SAVE_LEFT_MARGIN);
static_assert(offsetof(FilterState, rightMargin) == VW_SAVE_RIGHT_MARGIN);
static_assert(offsetof(FilterState, hfPending) == VW_SAVE_HF_PENDING);
static_assert(offsetof(FilterState, tabCount) == VW_SAVE_TAB_COUNT);
static_assert(offsetof(FilterState, tabPos) == VW_SAVE_TAB_POS);
static_assert(offsetof(FilterState, tabKind) == VW_SAVE_TAB_KIND);
static_assert(kTabTableSize == VW_SAVE_TAB_ENTRIES);
static_assert(sizeof(FilterState::leftMargin) == 2 && sizeof(FilterState::rightMargin) == 2 &&
              sizeof(FilterState::hfPending) == 2 && sizeof(FilterState::tabCount) == 2);

#endif

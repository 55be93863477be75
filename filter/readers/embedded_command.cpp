// Placeholder until embedded commands land: no command is recognised.
#include "readers/embedded_command.h"

uint16_t ReadEmbeddedCommand(InputBuffer * /*input*/, FilterState * /*state*/,
                             int16_t * /*column*/)
{
    return 0;
}
uint16_t ReadKeyword(InputBuffer * /*input*/, uint8_t word[kKeywordBufferSize])
{
    word[0] = 0;
    return 0;
}

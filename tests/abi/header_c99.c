/* The chief header is self-contained C99. */
#include "pfsfilter.h"

#include <stddef.h>

/* A false condition gives an array of size -1, which does not compile; C99 has no static assertion
   of its own. */
typedef char check_tab_stop_size[sizeof(TabStopRec) == 16 ? 1 : -1];
typedef char check_file_info_size[sizeof(FileInfo) == VW_FILE_INFO_SIZE ? 1 : -1];
typedef char check_name_offset[offsetof(FileInfo, formatName) == 16 ? 1 : -1];
typedef char check_stream_slots[offsetof(HostStream, tell64) == 8 * sizeof(VwRoutine) ? 1 : -1];

int pfs_header_c99_unit(void);
int pfs_header_c99_unit(void)
{
    return VW_RTN_TABLE_SIZE;
}

# The build date and time that the module reports (info codes 8 and 9), taken
# at configure time in UTC, from SOURCE_DATE_EPOCH when it is set (CMake's
# TIMESTAMP honours it), in the form of the compiler's __DATE__ and __TIME__:
# "Jun  3 2015" with the day padded by a space, and "03:40:08".
string(TIMESTAMP _pfs_month "%b" UTC)
string(TIMESTAMP _pfs_day "%d" UTC)
string(TIMESTAMP _pfs_year "%Y" UTC)
string(TIMESTAMP PFS_BUILD_TIME "%H:%M:%S" UTC)
string(REGEX REPLACE "^0" " " _pfs_day "${_pfs_day}")
set(PFS_BUILD_DATE "${_pfs_month} ${_pfs_day} ${_pfs_year}")
message(STATUS "pfsfilter build stamp: ${PFS_BUILD_DATE} ${PFS_BUILD_TIME}")
# The same moment in RFC 3339, for the records that name the build
# (Siegfried's "created").
string(TIMESTAMP PFS_BUILD_RFC3339 "%Y-%m-%dT%H:%M:%SZ" UTC)

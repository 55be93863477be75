# cmake -DIN=header -DOUT=copy -P installed_header.cmake
#
# A public header as it is installed under <includedir>/pfsfilter/: its
# includes of the other public headers written the one way a host writes
# them, <pfsfilter/...> ("host/x.h" becomes <pfsfilter/host/x.h>,
# "family/x.h" <pfsfilter/family/x.h>, "pfsfilter.h" <pfsfilter/pfsfilter.h>),
# so that only <includedir> is on the host's include path. Any other quoted
# include is an error: it would name a header that is not installed there.
file(READ "${IN}" text)
string(REGEX REPLACE "#include \"((host|family)/[A-Za-z0-9_/]+\\.h)\"" "#include <pfsfilter/\\1>"
       text "${text}")
string(REPLACE "#include \"pfsfilter.h\"" "#include <pfsfilter/pfsfilter.h>" text "${text}")
if(text MATCHES "#include \"([^\"]*)\"")
    message(FATAL_ERROR "${IN} includes \"${CMAKE_MATCH_1}\", which is not an installed header")
endif()
# Written only when it changed, so that a rebuild recompiles only what the
# change reaches.
set(old "")
if(EXISTS "${OUT}")
    file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL text)
    file(WRITE "${OUT}" "${text}")
endif()

# The WebAssembly build: the filter, the host library and the renderers that
# need no other library, compiled with em++ and linked into one module with
# the page's entry points (wasm/api.cpp). Run by web/build.sh.
#   make -f web/wasm.mk OBJ=build/web-obj OUT=build/web
OBJ ?= build/web-obj
OUT ?= build/web
EMXX ?= em++

FILTER_SOURCES := $(filter-out filter/module_init.cpp,$(wildcard filter/*.cpp filter/*/*.cpp))
# Every source of the host library but its dlopen half, and every renderer's
# but the OpenDocument ones (render/odf/, whose libraries have no build here).
HOST_SOURCES := $(filter-out host/module_load.cpp,$(wildcard host/*.cpp host/gaps/*.cpp))
RENDER_SOURCES := $(wildcard render/*.cpp render/page/*.cpp)
# The text leaf (UTF-8, escaping) that the host and the renderers use.
TEXT_SOURCES := $(wildcard text/*.cpp)
# The conversion core's one-document part with its messages and the rule of
# several documents on standard output, and the identification's lines
# (with the encoding of their file names).
CONVERT_SOURCES := convert/byte_size.cpp convert/conversion.cpp convert/job_options.cpp convert/memory_need.cpp \
                   convert/outcome.cpp convert/printable.cpp convert/refusal.cpp \
                   convert/stdout_documents.cpp \
                   records/identify_json.cpp records/name_encoding.cpp
WEB_SOURCES := $(wildcard web/wasm/*.cpp)

SOURCES := $(FILTER_SOURCES) $(TEXT_SOURCES) $(HOST_SOURCES) $(RENDER_SOURCES) $(CONVERT_SOURCES) $(WEB_SOURCES)
OBJECTS := $(SOURCES:%.cpp=$(OBJ)/%.o)

# The build stamp the filter reports (info codes 8 and 9), as the native
# build takes it: UTC, from SOURCE_DATE_EPOCH when set.
STAMP_EPOCH := $(or $(SOURCE_DATE_EPOCH),$(shell date +%s))
BUILD_DATE := $(shell LC_ALL=C date -u -d @$(STAMP_EPOCH) '+%b %e %Y')
BUILD_TIME := $(shell date -u -d @$(STAMP_EPOCH) '+%H:%M:%S')

# -O3 with link-time optimisation, and the SIMD, bulk-memory and
# float-conversion instructions that every current browser and Node 20 run.
OPT := -O3 -flto -msimd128 -mbulk-memory -mnontrapping-fptoint
CXXFLAGS := -std=c++20 $(OPT) -Wall -Wextra -I. -Ifilter -Ihost -Irender -Iweb/wasm \
            -isystem $(OBJ)/include -MMD -MP
# The project's version, as CMake's project() names it, for the outputs that
# name their generator (render/generator.cpp): the same as the native build's.
VERSION := $(shell grep -o -m1 'pfsfilter VERSION [0-9.]*' CMakeLists.txt | cut -d' ' -f3)
CXXFLAGS += '-DPFS_VERSION="$(VERSION)"'

# WERROR=1 (CI): warnings are errors, as in the native builds of CI.
ifeq ($(WERROR),1)
CXXFLAGS += -Werror
endif
FILTER_FLAGS := -fno-exceptions -fno-rtti -fvisibility=hidden \
                '-DPFS_BUILD_DATE="$(BUILD_DATE)"' '-DPFS_BUILD_TIME="$(BUILD_TIME)"'

# One loader for the page's worker and for Node (MODULARIZE, CommonJS);
# no file system, and no eval or new Function in the loader, so that the
# page's policy needs 'wasm-unsafe-eval' alone.
LDFLAGS := $(OPT) -sMODULARIZE=1 -sEXPORT_NAME=createPfsModule -sENVIRONMENT=web,worker,node \
           -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=16MB -sTOTAL_STACK=1MB -sFILESYSTEM=0 \
           -sDYNAMIC_EXECUTION=0 \
           -sEXPORTED_FUNCTIONS=_pfs_capabilities,_pfs_identify,_pfs_convert,_pfs_file_message,_pfs_input_too_large,_pfs_parse_size,_pfs_request_problem,_malloc,_free \
           -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString

$(OUT)/pfs-core.js: $(OBJECTS) web/wasm.mk
	@mkdir -p $(dir $@)
	$(EMXX) $(LDFLAGS) $(OBJECTS) -o $@

# Every object depends on this file too: a change of flags builds them anew.
$(OBJ)/filter/%.o: filter/%.cpp web/wasm.mk
	@mkdir -p $(dir $@)
	$(EMXX) $(CXXFLAGS) $(FILTER_FLAGS) -c $< -o $@

$(OBJ)/%.o: %.cpp web/wasm.mk | $(OBJ)/include/nlohmann
	@mkdir -p $(dir $@)
	$(EMXX) $(CXXFLAGS) -c $< -o $@

# nlohmann-json is header-only: its folder alone is put on the include path,
# not the rest of the system's headers.
$(OBJ)/include/nlohmann:
	@mkdir -p $(dir $@)
	ln -sfn /usr/include/nlohmann $@

-include $(OBJECTS:.o=.d)

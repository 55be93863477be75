# Thin driver over CMake presets. `make test` installs what the build needs
# (when missing and running as root), builds the default preset and runs
# every test; `make demo` prints the text of a bundled example through pfsconv.
JOBS ?= $(shell nproc)
# Extra configure arguments, e.g. CMAKE_ARGS=-DPFS_WERROR=ON (as CI does).
CMAKE_ARGS ?=

.PHONY: all deps build test asan-test werror gcc-werror clang-werror release bench-tools demo bench \
        bench-smoke fuzz clean deb deb-test

all: build

# The Python package's build and tests (python/): Debian's pybind11 and
# pytest for /usr/bin/python3, so that build/default has the extension too.
PYTHON_DEPS = python3-pybind11 pybind11-dev python3-pytest python3-venv python3-dev
# pfsfilter.distributed's engine and the shard runner its docs show.
DISTRIBUTED_DEPS = python3-distributed parallel
# The desktop's tools that desktop/check.sh tests its files with (the
# list is install-deps.sh's).
DESKTOP_DEPS = desktop

deps:
	@bash tools/install-deps.sh $(PYTHON_DEPS) $(DISTRIBUTED_DEPS) $(DESKTOP_DEPS)

build: deps
	cmake --preset default $(CMAKE_ARGS)
	cmake --build --preset default -j $(JOBS)

test: build
	ctest --preset default

asan-test: deps
	cmake --preset asan $(CMAKE_ARGS)
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan

werror: gcc-werror clang-werror

gcc-werror clang-werror: deps
	cmake --preset $@
	cmake --build --preset $@ -j $(JOBS)

# The benchmarks: release build, one table of ratios (bench/README.md).
release: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

# What the benchmarks run, and nothing else of the release tree.
BENCH_TARGETS = bench_programs
bench-tools: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target $(BENCH_TARGETS)

bench: release
	bash python/install.sh build/release build/python-venv-release
	python3 bench/run.py --build build/release --python build/python-venv-release/bin/python

# One iteration on small documents: every benchmark runs, every ratio is
# computed; no timing is judged, so the tests' build serves and only the
# benchmark programs are compiled into it.
bench-smoke: deps
	cmake --preset default $(CMAKE_ARGS) -DPFS_BUILD_BENCHMARKS=ON
	cmake --build --preset default -j $(JOBS) --target $(BENCH_TARGETS)
	python3 bench/run.py --build build/default --smoke \
	    $(if $(wildcard build/python-venv/bin/python),--python build/python-venv/bin/python)

demo: build
	@bash tools/demo.sh

# The Debian packages in build/deb/ (packaging/build-deb.sh): build
# dependencies installed, dpkg-buildpackage -us -uc -b, lintian without
# errors. DEB_BUILD_OPTIONS=nocheck leaves out the tests.
deb:
	bash packaging/build-deb.sh

# The packages installed into the system, used, and purged.
deb-test: deb
	bash packaging/test-installed.sh

clean:
	rm -rf build

# The Python package pfsfilter, installed from this tree into the venv
# build/python-venv of /usr/bin/python3, reusing build/default
# (python/install.sh); python-test runs its pytest suite.
.PHONY: python python-test
python: build
	bash python/install.sh build/default
python-test: build
	bash python/run-tests.sh

# The viewer in the browser: the WebAssembly module and its page, as static
# files in build/web/ (web/README.md).
.PHONY: web
web:
	bash web/build.sh

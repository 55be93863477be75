# Thin driver over CMake presets. `make test` installs what the build needs
# (when missing and running as root), builds the default preset and runs
# every test; `make demo` prints the text of a bundled example through pfsconv.
JOBS ?= $(shell nproc)

.PHONY: all deps build test asan-test werror release demo bench bench-smoke fuzz clean

all: build

deps:
	@bash tools/install-deps.sh

build: deps
	cmake --preset default
	cmake --build --preset default -j $(JOBS)

test: build
	ctest --preset default

asan-test: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan

werror: deps
	cmake --preset gcc-werror
	cmake --build --preset gcc-werror -j $(JOBS)
	cmake --preset clang-werror
	cmake --build --preset clang-werror -j $(JOBS)

# The benchmarks: release build, one table of ratios (bench/README.md).
release: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

bench: release
	python3 bench/run.py --build build/release

# One iteration on small documents: every benchmark runs, every ratio is
# computed; no timing is judged.
bench-smoke: release
	python3 bench/run.py --build build/release --smoke

demo: build
	@bash tools/demo.sh

clean:
	rm -rf build

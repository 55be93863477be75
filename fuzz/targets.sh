# Sourced by the fuzz scripts: the names of the fuzz targets, as the CMake
# configuration of the given build folder lists them.
fuzz_targets() {
    local build=${1:-build/fuzz}
    if [ ! -f "$build/fuzz/targets.txt" ]; then
        echo "no fuzz targets listed in $build: configure it first" >&2
        return 1
    fi
    grep -v '^$' "$build/fuzz/targets.txt"
}

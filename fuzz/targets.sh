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

# The targets whose input is a document after the control bytes (the seeds'
# kind); the others read inputs of their own.
fuzz_document_targets() {
    local build=${1:-build/fuzz}
    grep -v '^$' "$build/fuzz/document-targets.txt"
}

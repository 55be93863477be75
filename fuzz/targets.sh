# Sourced by the fuzz scripts: the names of the fuzz targets, one per
# fuzz/<target>.cpp that defines LLVMFuzzerTestOneInput.
fuzz_targets() {
    local dir
    dir=$(dirname "${BASH_SOURCE[0]}")
    grep -l 'LLVMFuzzerTestOneInput(const' "$dir"/*.cpp | grep -v standalone_runner |
        xargs -n1 basename | sed 's/\.cpp$//' | sort
}

"""The build backend of the Python package pfsfilter (PEP 517), in the tree.

It needs nothing beyond the standard library and the project's own CMake
build: `pip install --no-build-isolation .` from the clone's root compiles
the extension (python/CMakeLists.txt) against the conversion core and the
host library, and packs it with the filter module and libpfsfilter_host.so
into a wheel for the interpreter that runs the backend.

A CMake build folder that is already configured is reused, so that nothing
is compiled again when it is up to date: name it with the config setting
`cmake-build` (pip's `--config-settings cmake-build=build/default`) or the
environment variable PFSFILTER_CMAKE_BUILD. Without one, the backend
configures build/python-wheel (Release) and builds only what it packs.
"""
import base64
import hashlib
import os
import re
import shutil
import subprocess
import sys
import sysconfig
import zipfile

NAME = "pfsfilter"
SUMMARY = "Read the DOS word-processor documents of the PFS family"
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PACKAGE_SOURCE = os.path.join(ROOT, "python", NAME)
BUILD_ENV = "PFSFILTER_CMAKE_BUILD"
TARGET = "pfsfilter_python"
JOBS = "6"


def _version():
    with open(os.path.join(ROOT, "CMakeLists.txt"), encoding="utf-8") as f:
        m = re.search(r"project\(\s*pfsfilter\s+VERSION\s+([0-9.]+)", f.read())
    if not m:
        raise RuntimeError("no project version in CMakeLists.txt")
    return m.group(1)


def _tag():
    """cp311-cp311-linux_x86_64 for the running interpreter."""
    interpreter = "cp%d%d" % sys.version_info[:2]
    platform = sysconfig.get_platform().replace("-", "_").replace(".", "_")
    return "%s-%s-%s" % (interpreter, interpreter, platform)


def _say(text):
    print("pfsfilter backend: " + text, file=sys.stderr, flush=True)


def _cache_value(build_dir, name):
    with open(os.path.join(build_dir, "CMakeCache.txt"), encoding="utf-8") as f:
        for line in f:
            if line.startswith(name + ":"):
                return line.split("=", 1)[1].strip()
    return None


def _run(cmd):
    _say(" ".join(cmd))
    subprocess.run(cmd, check=True, cwd=ROOT)


def _build(config_settings):
    """Builds what the wheel packs; returns the build folder."""
    given = (config_settings or {}).get("cmake-build") or os.environ.get(BUILD_ENV, "")
    interpreter = os.path.realpath(sys.executable)
    if given:
        build_dir = os.path.abspath(os.path.join(ROOT, given))
        if not os.path.isfile(os.path.join(build_dir, "CMakeCache.txt")):
            raise RuntimeError("%s is not a configured CMake build folder" % build_dir)
        built_for = _cache_value(build_dir, "PFS_PYTHON")
        if built_for is None:
            raise RuntimeError("%s was configured without the Python package (python/)"
                               % build_dir)
        # The extension is built for one interpreter; another one of the same
        # minor version would import it and find none of Debian's packages.
        if os.path.realpath(built_for) != interpreter:
            raise RuntimeError("%s builds the extension for %s, but the backend runs on %s: "
                               "use the pip of a venv made from %s" %
                               (build_dir, built_for, sys.executable, built_for))
    else:
        build_dir = os.path.join(ROOT, "build", "python-wheel")
        _run(["cmake", "-S", ROOT, "-B", build_dir, "-G", "Ninja",
              "-DCMAKE_BUILD_TYPE=Release", "-DPFS_BUILD_TESTS=OFF",
              "-DPFS_PYTHON=" + interpreter])
    _run(["cmake", "--build", build_dir, "--target", TARGET, "-j", JOBS])
    return build_dir


def _compiled_files(build_dir):
    """(path in the build folder, name in the package) of the compiled parts."""
    suffix = sysconfig.get_config_var("EXT_SUFFIX")
    files = [
        (os.path.join(build_dir, "python", "_pfsfilter" + suffix), "_pfsfilter" + suffix),
        (os.path.join(build_dir, "python", "libpfsfilter_host.so"), "libpfsfilter_host.so"),
        (os.path.join(build_dir, "filter", "libpfsfilter.so"), "libpfsfilter.so"),
    ]
    for path, _ in files:
        if not os.path.isfile(path):
            raise RuntimeError("the build did not make %s (is pybind11 for %s installed?)"
                               % (path, sys.executable))
    return files


def _metadata():
    return ("Metadata-Version: 2.1\nName: %s\nVersion: %s\nSummary: %s\n"
            "Requires-Python: >=3.10\nLicense: see the project\n" % (NAME, _version(), SUMMARY))


def _wheel_text():
    return ("Wheel-Version: 1.0\nGenerator: pfsfilter_backend\nRoot-Is-Purelib: false\n"
            "Tag: %s\n" % _tag())


def _dist_info():
    return "%s-%s.dist-info" % (NAME, _version())


class _WheelWriter:
    def __init__(self, path):
        self.zip = zipfile.ZipFile(path, "w", compression=zipfile.ZIP_DEFLATED)
        self.records = []

    def add(self, name, data):
        info = zipfile.ZipInfo(name, date_time=(1980, 1, 1, 0, 0, 0))
        info.compress_type = zipfile.ZIP_DEFLATED
        info.external_attr = 0o644 << 16
        self.zip.writestr(info, data)
        digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=")
        self.records.append("%s,sha256=%s,%d" % (name, digest.decode(), len(data)))

    def add_file(self, name, path):
        with open(path, "rb") as f:
            self.add(name, f.read())

    def close(self, record_name):
        self.records.append(record_name + ",,")
        self.zip.writestr(record_name, "\n".join(self.records) + "\n")
        self.zip.close()


# PEP 517 hooks.

def get_requires_for_build_wheel(config_settings=None):
    return []


def prepare_metadata_for_build_wheel(metadata_directory, config_settings=None):
    info = os.path.join(metadata_directory, _dist_info())
    os.makedirs(info, exist_ok=True)
    with open(os.path.join(info, "METADATA"), "w", encoding="utf-8") as f:
        f.write(_metadata())
    with open(os.path.join(info, "WHEEL"), "w", encoding="utf-8") as f:
        f.write(_wheel_text())
    return _dist_info()


def build_wheel(wheel_directory, config_settings=None, metadata_directory=None):
    build_dir = _build(config_settings)
    name = "%s-%s-%s.whl" % (NAME, _version(), _tag())
    wheel = _WheelWriter(os.path.join(wheel_directory, name))
    for folder, dirs, files in os.walk(PACKAGE_SOURCE):
        dirs[:] = sorted(d for d in dirs if d != "__pycache__")
        packed = os.path.relpath(folder, PACKAGE_SOURCE).replace(os.sep, "/")
        prefix = NAME + "/" + ("" if packed == "." else packed + "/")
        for entry in sorted(files):
            if entry.endswith((".py", ".pyi")) or entry == "py.typed":
                wheel.add_file(prefix + entry, os.path.join(folder, entry))
    for path, packed in _compiled_files(build_dir):
        wheel.add_file(NAME + "/" + packed, path)
    info = _dist_info()
    wheel.add(info + "/METADATA", _metadata().encode())
    wheel.add(info + "/WHEEL", _wheel_text().encode())
    wheel.add(info + "/top_level.txt", (NAME + "\n").encode())
    wheel.close(info + "/RECORD")
    return name

"""Where the package finds its compiled parts and the filter module."""
import os
import sysconfig

MODULE_ENV = "PFSFILTER_MODULE"
MODULE_FILE = "libpfsfilter.so"
HOST_ROUTINE_FILE = "libpfsfilter_host.so"

_HERE = os.path.dirname(os.path.abspath(__file__))


def host_routine_path():
    """The library that exports UTGetGlobalOption (see __init__.py)."""
    return os.path.join(_HERE, HOST_ROUTINE_FILE)


def installed_module_candidates():
    """Where an installed filter module lies: the places pfsconv looks beside
    an installed program (PREFIX/lib, PREFIX/lib/pfsfilter), for the usual
    prefixes, and the multiarch library folder."""
    multiarch = sysconfig.get_config_var("MULTIARCH") or ""
    found = []
    for prefix in ("/usr/local", "/usr"):
        lib = os.path.join(prefix, "lib")
        found += [os.path.join(lib, MODULE_FILE), os.path.join(lib, "pfsfilter", MODULE_FILE)]
        if multiarch:
            arch = os.path.join(lib, multiarch)
            found += [os.path.join(arch, MODULE_FILE),
                      os.path.join(arch, "pfsfilter", MODULE_FILE)]
    return found


def module_candidates():
    """The filter module's candidates in order: $PFSFILTER_MODULE alone when
    it is set (and not empty), else the package's own copy, then the
    installed module."""
    named = os.environ.get(MODULE_ENV, "")
    if named:
        return [named]
    return [os.path.join(_HERE, MODULE_FILE)] + installed_module_candidates()


def find_module():
    """The path of the module to load: the first candidate that exists (the
    named one even when it does not: loading it then says why)."""
    candidates = module_candidates()
    if os.environ.get(MODULE_ENV, ""):
        return candidates[0]
    for path in candidates:
        if os.path.isfile(path):
            return path
    # The caller turns this into ModuleError with the loader's message.
    from . import _pfsfilter
    raise _pfsfilter.ModuleError(
        "pfsfilter: the filter module was not found: looked for " + ", ".join(candidates)
        + " (set " + MODULE_ENV + ")")

"""The errors of files: an input, an output or a report that could not be
opened, read or written. Each is a pfsfilter.Error and an OSError at once,
and the OSError subclass Python itself would raise for the same errno
(FileNotFoundError, PermissionError, ...), with errno, strerror and filename
set as Python's own are; str() is pfsconv's message, 'PATH: reason'.

They are Python classes, raised by the extension through file_error(), so
that they pickle (a Dask worker's exception comes back to its client) and a
caller's `except OSError` catches them."""
import errno as _errno
import os as _os

from . import _pfsfilter


class FileError(_pfsfilter.Error, OSError):
    """A file could not be opened, read or written. errno is None where the
    failure gave none (a file object whose read raised)."""
    __module__ = "pfsfilter"

    def __str__(self):
        message = self.__dict__.get("message")
        return message if message is not None else OSError.__str__(self)


class FileNotFound(FileError, FileNotFoundError):
    """The file does not exist (ENOENT)."""
    __module__ = "pfsfilter"


class AccessDenied(FileError, PermissionError):
    """The file may not be opened or written (EACCES, EPERM)."""
    __module__ = "pfsfilter"


class IsAFolder(FileError, IsADirectoryError):
    """A folder was given where a file was wanted (EISDIR)."""
    __module__ = "pfsfilter"


class NotAFolder(FileError, NotADirectoryError):
    """A file was given, or stands in the path, where a folder was wanted
    (ENOTDIR)."""
    __module__ = "pfsfilter"


class FileExists(FileError, FileExistsError):
    """The file exists (EEXIST)."""
    __module__ = "pfsfilter"


class OutputExists(FileExists):
    """The output file exists and force was not given; nothing was written."""
    __module__ = "pfsfilter"


_BY_ERRNO = {
    _errno.ENOENT: FileNotFound,
    _errno.EACCES: AccessDenied,
    _errno.EPERM: AccessDenied,
    _errno.EISDIR: IsAFolder,
    _errno.ENOTDIR: NotAFolder,
    _errno.EEXIST: FileExists,
}

CLASSES = (FileError, FileNotFound, AccessDenied, IsAFolder, NotAFolder, FileExists,
           OutputExists)


def file_error(message, error, filename, output_exists=False):
    """The exception of a file that failed with errno error (0: none known),
    its message pfsconv's."""
    cls = OutputExists if output_exists else _BY_ERRNO.get(error, FileError)
    e = cls(error or None, _os.strerror(error) if error else message, filename)
    e.message = message
    return e

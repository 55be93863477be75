// Names and messages between the file system's bytes and Python's str. A
// file name need not be UTF-8 (names from DOS disks often are not): Python
// gives such bytes as lone surrogates (os.fsdecode) and takes them back
// (os.fsencode), and a message shows them as \xNN.
#ifndef PFS_PYTHON_TEXT_H
#define PFS_PYTHON_TEXT_H

#include <pybind11/pybind11.h>
#include <string>
#include <string_view>

namespace pfs::python {

// A file name as os.fsdecode gives it.
pybind11::str FsDecode(std::string_view bytes);
// A str (a file name, os.fsdecode's surrogates included) as the bytes it stands for.
std::string FsEncode(pybind11::handle str);
// UTF-8 text with any stray byte shown as \xNN, never an error.
pybind11::str LenientText(std::string_view utf8);

} // namespace pfs::python

#endif

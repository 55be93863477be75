// Documents for the fake module (fake_module.c): a 1024-byte head that the
// host's detector takes for "Professional Write 2", then the script.
#ifndef PFS_TESTS_HOST_SCRIPT_DOCUMENT_H
#define PFS_TESTS_HOST_SCRIPT_DOCUMENT_H

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace pfs::test {

inline std::vector<uint8_t> ScriptDocument(std::string_view script)
{
    std::vector<uint8_t> doc(1024, 0);
    std::memcpy(doc.data() + 641, "TYPE 4", 6);
    doc.insert(doc.end(), script.begin(), script.end());
    return doc;
}

} // namespace pfs::test

#endif

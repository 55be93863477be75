// How the outputs name the program that wrote them and the document they
// were made from: the generator with its version, and the source format
// with its PRONOM id, as the JSON output and the ODT's meta.xml carry them.
#ifndef PFS_RENDER_GENERATOR_H
#define PFS_RENDER_GENERATOR_H

#include <string>

namespace pfs::render {

inline constexpr const char *kGeneratorName = "pfsconv";
// "0.1.0".
const char *GeneratorVersion();

struct SourceFormat {
    int id = 0;
    std::string name;    // "PFS: WRITE B"
    std::string version; // "B"; "" for IBM Writing Assistant and unknown ids
    std::string puid;    // "fmt/1414"; "" where PRONOM has none
};

// The facts of a format id of the family (name as the module gave it).
SourceFormat SourceFormatOf(int id, const std::string &name);

} // namespace pfs::render

#endif

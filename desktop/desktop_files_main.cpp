// pfs_desktop_files DIR: writes the shared-mime-info package
// (DIR/pfsfilter.xml) and the magic(5) fragment (DIR/pfsfilter.magic) from
// the family table, at build time.
#include "desktop_types.h"

#include <fstream>
#include <iostream>
#include <string>

namespace {

bool WriteFile(const std::string &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closed before the test because buffered text may reach the disk only now, and a full disk
    // would otherwise go unnoticed.
    out.close();
    if (!out) {
        std::cerr << "pfs_desktop_files: cannot write " << path << "\n";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::cerr << "usage: pfs_desktop_files DIR\n";
        // 2 means wrong usage; 1 below means that the types or a file failed.
        return 2;
    }
    const std::string dir = argv[1];
    std::string error;
    const auto types = pfs::desktop::MimeTypes(error);
    // An empty list is how MimeTypes reports failure, with the reason in error.
    if (types.empty()) {
        std::cerr << "pfs_desktop_files: " << error << "\n";
        return 1;
    }
    // The magic fragment is not attempted if the XML could not be written.
    const bool ok = WriteFile(dir + "/pfsfilter.xml", pfs::desktop::MimePackageXml(types)) &&
                    WriteFile(dir + "/pfsfilter.magic", pfs::desktop::MagicFragment());
    return ok ? 0 : 1;
}

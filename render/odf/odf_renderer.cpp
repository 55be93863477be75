#include "odf_renderer.h"

#include "odt_package.h"

namespace pfs::render {

detail::OdfStreams::OdfStreams(OdfFlavour flavour)
{
    if (flavour == OdfFlavour::Flat) {
        generator.addDocumentHandler(&flat, ODF_FLAT_XML);
        return;
    }
    generator.addDocumentHandler(&content, ODF_CONTENT_XML);
    generator.addDocumentHandler(&styles, ODF_STYLES_XML);
    generator.addDocumentHandler(&meta, ODF_META_XML);
    generator.addDocumentHandler(&settings, ODF_SETTINGS_XML);
    generator.addDocumentHandler(&manifest, ODF_MANIFEST_XML);
}

OdfRenderer::OdfRenderer(std::ostream &out, OdfFlavour flavour, bool dropCommands)
    : OdfStreams(flavour), OdfBridge(generator, dropCommands), out_(out), flavour_(flavour)
{
}

void OdfRenderer::DocumentEnd()
{
    Finish();
}

void OdfRenderer::DataError(int32_t code)
{
    OdfBridge::DataError(code); // the note where the data ended
    Finish();
}

bool OdfRenderer::Finish()
{
    OdfBridge::Finish();
    if (!written_) {
        written_ = true;
        ok_ = Write();
    }
    return ok_;
}

bool OdfRenderer::Write()
{
    if (flavour_ == OdfFlavour::Flat) {
        out_ << flat.Xml();
    } else {
        // The manifest lists every stream that the generator wrote.
        std::string archive;
        if (!BuildOdtPackage({{"META-INF/manifest.xml", manifest.Xml()},
                              {"content.xml", content.Xml()},
                              {"styles.xml", styles.Xml()},
                              {"meta.xml", meta.Xml()},
                              {"settings.xml", settings.Xml()}},
                             archive, error_)) {
            error_ = "cannot build the OpenDocument package: " + error_;
            return false;
        }
        out_.write(archive.data(), static_cast<std::streamsize>(archive.size()));
    }
    out_.flush();
    if (!out_) {
        error_ = "cannot write the output";
        return false;
    }
    return true;
}

} // namespace pfs::render

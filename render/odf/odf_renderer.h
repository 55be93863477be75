// The OpenDocument renderer: the events go through the librevenge bridge
// into libodfgen's OdtGenerator, whose XML streams we collect and write,
// at the end of the document, as an .odt package or as one flat .fodt
// document.
#ifndef PFS_RENDER_ODF_ODF_RENDERER_H
#define PFS_RENDER_ODF_ODF_RENDERER_H

#include "odf_bridge.h"
#include "render/document_counts.h"
#include "render/generator.h"
#include "render/page/page_counter.h"
#include "xml_stream.h"

#include <libodfgen/OdtGenerator.hxx>
#include <ostream>
#include <string>

namespace pfs::render {

enum class OdfFlavour {
    Package, // .odt: a zip archive of the streams
    Flat,    // .fodt: one XML document
};

namespace detail {
// The generator and the handlers it writes to, built before the bridge that
// drives them and destroyed after it.
struct OdfStreams {
    explicit OdfStreams(OdfFlavour flavour);
    XmlStream content, styles, meta, settings, manifest, flat;
    OdtGenerator generator;
};
} // namespace detail

class OdfRenderer : private detail::OdfStreams, public OdfBridge {
  public:
    OdfRenderer(std::ostream &out, OdfFlavour flavour, bool dropCommands = false);

    // The events pass through to the bridge; the source's format, the
    // body's counts and its laid-out pages are kept on the way for meta.xml.
    void DocumentBegin(const host::DocumentInfo &info) override;
    void TabStops(const std::vector<host::TabStop> &stops) override;
    void AttributeChange(host::Attribute attribute, bool on) override;
    void ParagraphAlignment(host::Alignment alignment) override;
    void Indent(int32_t leftTwips, int32_t firstLineTwips) override;
    void LineSpacing(int32_t twips) override;
    void Text(std::string_view utf8) override;
    void Tab() override;
    void PageBreak() override;
    void SubdocBegin(uint32_t number) override;
    void SubdocEnd() override;
    void ParagraphEnd() override;
    void DocumentEnd() override;
    void DataError(int32_t code) override;

    // Ends the document if the events have not and writes it, once. Returns
    // false, with the reason in Error(), when the package cannot be built or
    // the output refuses the bytes.
    bool Finish();
    const std::string &Error() const { return error_; }

  private:
    bool Write();
    // The package's meta.xml: the generator with its version, the body's
    // statistics and the source format as user-defined fields.
    std::string MetaXml() const;

    std::ostream &out_;
    OdfFlavour flavour_;
    bool written_ = false;
    bool ok_ = true;
    std::string error_;
    SourceFormat source_;
    DocumentCounter counter_;
    page::PageCounter pages_;
};

} // namespace pfs::render

#endif

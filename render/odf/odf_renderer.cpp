/*
 * Passes each document event on to the page counter, to the body counter where it counts there,
 * and then to the bridge, which drives the libodfgen generator. The generator's XML gathers in
 * memory in the OdfStreams handlers. The end of the document, a data error or a direct call of
 * Finish closes the bridge, stores the page count and writes the result to the output once.
 */
#include "odf_renderer.h"

#include "odt_package.h"
#include "render/page/page_model.h"
#include "text/xml_escape.h"

namespace pfs::render {

detail::OdfStreams::OdfStreams(OdfFlavour flavour)
{
    // The flat form needs one handler for the whole document, so the handlers for the separate
    // streams are left out.
    if (flavour == OdfFlavour::Flat) {
        generator.addDocumentHandler(&flat, ODF_FLAT_XML);
        return;
    }
    generator.addDocumentHandler(&content, ODF_CONTENT_XML);
    generator.addDocumentHandler(&styles, ODF_STYLES_XML);
    // The package does not take its meta.xml from this handler: Write puts the text of MetaXml
    // there.
    generator.addDocumentHandler(&meta, ODF_META_XML);
    generator.addDocumentHandler(&settings, ODF_SETTINGS_XML);
    generator.addDocumentHandler(&manifest, ODF_MANIFEST_XML);
}

// dropCommands goes to the bridge and to the page counter alike, so the pages are counted under
// the same setting as the document is written.
OdfRenderer::OdfRenderer(std::ostream &out, OdfFlavour flavour, bool dropCommands)
    : OdfStreams(flavour), OdfBridge(generator, dropCommands), out_(out), flavour_(flavour),
      pages_(dropCommands)
{
}

void OdfRenderer::DocumentBegin(const host::DocumentInfo &info)
{
    // Kept now because MetaXml needs the source format only when the package is written.
    source_ = SourceFormatOf(info.formatId, info.formatName);
    pages_.DocumentBegin(info);
    OdfBridge::DocumentBegin(info);
}

void OdfRenderer::TabStops(const std::vector<host::TabStop> &stops)
{
    // Layout settings go to the page counter and the bridge only; counter_ hears of text, tabs,
    // page breaks, subdocuments and paragraph ends.
    pages_.TabStops(stops);
    OdfBridge::TabStops(stops);
}

void OdfRenderer::AttributeChange(host::Attribute attribute, bool on)
{
    pages_.AttributeChange(attribute, on);
    OdfBridge::AttributeChange(attribute, on);
}

void OdfRenderer::ParagraphAlignment(host::Alignment alignment)
{
    pages_.ParagraphAlignment(alignment);
    OdfBridge::ParagraphAlignment(alignment);
}

void OdfRenderer::Indent(int32_t leftTwips, int32_t firstLineTwips)
{
    pages_.Indent(leftTwips, firstLineTwips);
    OdfBridge::Indent(leftTwips, firstLineTwips);
}

void OdfRenderer::LineSpacing(int32_t twips)
{
    pages_.LineSpacing(twips);
    OdfBridge::LineSpacing(twips);
}

void OdfRenderer::Text(std::string_view utf8)
{
    pages_.Text(utf8);
    counter_.Text(utf8);
    OdfBridge::Text(utf8);
}

void OdfRenderer::Tab()
{
    pages_.Tab();
    counter_.Tab();
    OdfBridge::Tab();
}

void OdfRenderer::PageBreak()
{
    pages_.PageBreak();
    counter_.PageBreak();
    OdfBridge::PageBreak();
}

void OdfRenderer::SubdocBegin(uint32_t number)
{
    pages_.SubdocBegin(number);
    counter_.SubdocBegin();
    OdfBridge::SubdocBegin(number);
}

void OdfRenderer::SubdocEnd()
{
    pages_.SubdocEnd();
    counter_.SubdocEnd();
    OdfBridge::SubdocEnd();
}

void OdfRenderer::ParagraphEnd()
{
    pages_.ParagraphEnd();
    counter_.ParagraphEnd();
    OdfBridge::ParagraphEnd();
}

namespace {

std::string XmlText(std::string_view value)
{
    return text::XmlEscaped(value, text::XmlMarkup::kQuotedText);
}

// Only the value is escaped. The name and the type go in as they stand, so they must be literals
// that need no escaping. Without a type the field gets no value-type attribute.
std::string UserField(const char *name, const std::string &value, const char *type = nullptr)
{
    std::string field = "<meta:user-defined meta:name=\"" + std::string(name) + "\"";
    if (type != nullptr) {
        field += " meta:value-type=\"" + std::string(type) + "\"";
    }
    return field + ">" + XmlText(value) + "</meta:user-defined>";
}

} // namespace

std::string OdfRenderer::MetaXml() const
{
    // The page count is right only after Finish has called SetPages, so this must not run earlier.
    const DocumentCounts &n = counter_.Counts();
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<office:document-meta xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:meta=\"urn:oasis:names:tc:opendocument:xmlns:meta:1.0\" "
        "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" office:version=\"1.1\">"
        "<office:meta><meta:generator>" +
        std::string(kGeneratorName) + "/" + GeneratorVersion() +
        "</meta:generator><meta:document-statistic meta:page-count=\"" + std::to_string(n.pages) +
        "\" meta:paragraph-count=\"" + std::to_string(n.paragraphs) + "\" meta:word-count=\"" +
        std::to_string(n.words) + "\" meta:character-count=\"" + std::to_string(n.characters) +
        "\"/>";
    xml += UserField("Source format", source_.name);
    xml += UserField("Source format id", std::to_string(source_.id), "float");
    xml += UserField("Source format version", source_.version);
    if (!source_.puid.empty()) {
        xml += UserField("Source PRONOM id", source_.puid);
    }
    if (Damaged() || FirstGap()) {
        // A reader that looks at the metadata learns it too: the keyword
        // "damaged", the note with the byte where the data ends (or the
        // first unreadable range) as the description, and the offset as a
        // field of its own.
        xml += "<meta:keyword>damaged</meta:keyword><dc:description>" +
               XmlText(DamageDescription()) + "</dc:description>";
        // The first gap wins over the data size: with a gap at 4096 and a size of 9000 the field
        // says 4096. With neither known, the keyword and the description stand without an offset.
        if (FirstGap()) {
            xml += UserField("Damage offset", std::to_string(FirstGap()->offset), "float");
        } else if (DataSize()) {
            xml += UserField("Damage offset", std::to_string(*DataSize()), "float");
        }
    }
    return xml + "</office:meta></office:document-meta>\n";
}

void OdfRenderer::DocumentEnd()
{
    pages_.DocumentEnd();
    // The bridge gets no DocumentEnd from here; Finish closes it through OdfBridge::Finish. The
    // result dropped here stays in ok_ for a later call of Finish.
    Finish();
}

void OdfRenderer::DataError(int32_t code)
{
    pages_.DataError(code);
    // Must come before Finish, since nothing added after the write reaches the output.
    OdfBridge::DataError(code); // the note where the data ended
    Finish();
}

bool OdfRenderer::Finish()
{
    // A second call is normal: DocumentEnd gets here first, then the owner calls Finish for the
    // result. The bridge and the page counter are finished again each time, so both must bear
    // that; only the write is guarded.
    OdfBridge::Finish();
    pages_.Finish();
    // Must precede Write, because MetaXml reads this count.
    counter_.SetPages(pages_.Pages());
    if (!written_) {
        // Set before the attempt, so a failed write is not repeated and later calls return the
        // same false.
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
        // The archive is complete in memory before a byte goes out, so a failure here leaves the
        // output untouched.
        if (!BuildOdtPackage({{"META-INF/manifest.xml", manifest.Xml()},
                              {"content.xml", content.Xml()},
                              {"styles.xml", styles.Xml()},
                              {"meta.xml", MetaXml()},
                              {"settings.xml", settings.Xml()}},
                             archive, error_)) {
            error_ = "cannot build the OpenDocument package: " + error_;
            return false;
        }
        out_.write(archive.data(), static_cast<std::streamsize>(archive.size()));
    }
    // Flushing before the test brings out a failure that the stream's buffer would otherwise hide
    // until after success was reported.
    out_.flush();
    if (!out_) {
        error_ = "cannot write the output";
        return false;
    }
    return true;
}

} // namespace pfs::render

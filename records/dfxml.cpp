/*
 * Builds a DFXML document as one string, from the top down. DfxmlText writes the root, creator and
 * source, then goes through each image's volumes and carved files, and ends with the files on
 * disk. Volume passes its files to FileObject, which also serves files outside a volume and leaves
 * the run's result to Conversion. The helpers share no state: each returns finished text, escaped
 * on the way by Attr, Element or NameElement, so values must be passed in unescaped.
 */
#include "records/dfxml.h"

#include "records/name_encoding.h"
#include "text/xml_escape.h"

namespace pfs::records {

namespace {

std::string Escape(std::string_view value)
{
    return text::XmlEscaped(value, text::XmlMarkup::kAttribute);
}

std::string Attr(std::string_view name, std::string_view value)
{
    // Double-quoted: the escaper writes " as a reference, not '.
    return " " + std::string(name) + "=\"" + Escape(value) + "\"";
}

std::string Attr(std::string_view name, uint64_t value)
{
    return Attr(name, std::to_string(value));
}

// <tag>text</tag> at indent.
std::string Element(int indent, std::string_view tag, std::string_view text)
{
    return std::string(size_t(indent), ' ') + "<" + std::string(tag) + ">" + Escape(text) + "</" +
           std::string(tag) + ">\n";
}

// Integer arguments of other types land here too, even a literal 0, because an integral conversion
// ranks above the user-defined one to string_view.
std::string Element(int indent, std::string_view tag, uint64_t value)
{
    return Element(indent, tag, std::to_string(value));
}

// A name as bytes: as it is when it is plain text, else percent-encoded and
// marked.
std::string NameElement(int indent, std::string_view tag, std::string_view bytes, bool escaped)
{
    // A name the caller has escaped is written without the mark even if it holds %XX; the mark
    // tells only of encoding done here.
    EncodedName name = escaped ? EncodedName{std::string(bytes), false} : EncodeName(bytes);
    return std::string(size_t(indent), ' ') + "<" + std::string(tag) +
           (name.encoded ? Attr("pfs:encoded", "percent") : std::string()) + ">" +
           Escape(name.text) + "</" + std::string(tag) + ">\n";
}

// pfs:conversion: what the run made of the file.
std::string Conversion(int indent, const FileRecord &r, bool carved)
{
    const std::string pad(size_t(indent), ' ');
    std::string x = pad + "<pfs:conversion>\n";
    x += Element(indent + 2, "pfs:outcome", r.outcome);
    if (carved) {
        x += Element(indent + 2, "pfs:carved", "true");
    }
    // An absent fact leaves out its element, so it is not confused with an empty value.
    if (r.format) {
        x += Element(indent + 2, "pfs:format", *r.format);
    }
    if (r.puid) {
        x += Element(indent + 2, "pfs:puid", *r.puid);
    }
    if (r.reason) {
        x += Element(indent + 2, "pfs:reason", *r.reason);
    }
    if (r.output) {
        x += NameElement(indent + 2, "pfs:output", *r.output, false);
    }
    for (const UnreadableRange &u : r.unreadable) {
        x += pad + "  <pfs:unreadable" + Attr("offset", u.offset) + Attr("length", u.length) +
             (u.imageOffset ? Attr("img_offset", *u.imageOffset) : std::string()) +
             Attr("reason", u.reason) + "/>\n";
    }
    return x + pad + "</pfs:conversion>\n";
}

// volume is null for a file in no file system, on disk or carved. The partition, name_type and
// fs_offset are then left out, as they have meaning only within a volume.
std::string FileObject(int indent, const DfxmlFile &f, const DfxmlVolume *volume)
{
    const std::string pad(size_t(indent), ' ');
    std::string x = pad + "<fileobject>\n";
    x += NameElement(indent + 2, "filename", f.filename, false);
    if (volume != nullptr) {
        x += Element(indent + 2, "partition", volume->partition);
        x += Element(indent + 2, "name_type", "r");
    }
    if (f.size) {
        x += Element(indent + 2, "filesize", *f.size);
    }
    // fiwalk marks a deleted name unalloc, an allocated one alloc.
    x += Element(indent + 2, f.allocated ? "alloc" : "unalloc", 1);
    if (f.inode) {
        x += Element(indent + 2, "inode", *f.inode);
    }
    if (!f.runs.empty()) {
        // In no file system (carved where none was found): offsets in the
        // image only.
        x += pad + "  <byte_runs>\n";
        // fs_offset counts from the start of the volume: with the volume at 32256, a run at image
        // offset 48640 gets 16384. The subtraction is unsigned, so a run must not begin before its
        // volume.
        for (const DfxmlRun &run : f.runs) {
            x += pad + "   <byte_run" + Attr("file_offset", run.fileOffset) +
                 (volume != nullptr ? Attr("fs_offset", run.imageOffset - volume->offset)
                                    : std::string()) +
                 Attr("img_offset", run.imageOffset) + Attr("len", run.length) + "/>\n";
        }
        x += pad + "  </byte_runs>\n";
    }
    if (f.sha256) {
        // Not built with Element, which repeats its whole tag argument in the closing tag, where
        // an attribute is not allowed.
        x += pad + "  <hashdigest type=\"sha256\">" + Escape(*f.sha256) + "</hashdigest>\n";
    }
    x += Conversion(indent + 2, f.record, f.carved);
    return x + pad + "</fileobject>\n";
}

std::string Volume(const DfxmlImage &image, const DfxmlVolume &v)
{
    std::string x = "  <volume" + Attr("offset", v.offset) + ">\n";
    // Volumes of all images are siblings under the root, so this name is what ties a volume to its
    // image.
    x += NameElement(4, "pfs:image", image.name, image.nameEscaped);
    x += Element(4, "partition_offset", v.offset);
    x += Element(4, "block_size", v.blockSize);
    x += Element(4, "ftype_str", v.type);
    x += Element(4, "block_count", v.blockCount);
    x += Element(4, "first_block", 0);
    // The last block is inclusive: 2880 blocks give 2879. An empty volume gives 0, since 0 - 1
    // would wrap to the largest uint64_t.
    x += Element(4, "last_block", v.blockCount == 0 ? 0 : v.blockCount - 1);
    for (const DfxmlFile &f : v.files) {
        x += FileObject(4, f, &v);
    }
    return x + "  </volume>\n";
}

} // namespace

std::string DfxmlText(const DfxmlDocument &d)
{
    std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    x += "<dfxml" + Attr("xmlns", kDfxmlNamespace) +
         Attr("xmlns:dc", "http://purl.org/dc/elements/1.1/") +
         Attr("xmlns:pfs", kPfsDfxmlNamespace) + Attr("version", "1.0") + ">\n";
    x += "  <metadata>\n    <dc:type>Disk Image</dc:type>\n  </metadata>\n";
    x += "  <creator" + Attr("version", "1.0") + ">\n";
    x += Element(4, "program", d.program);
    x += Element(4, "version", d.version);
    x += "    <execution_environment>\n";
    // Arguments can hold file names as raw bytes, so the line is encoded like a name. One invalid
    // byte marks the whole element, and each '%' in it then becomes %25.
    x += NameElement(6, "command_line", d.commandLine, false);
    x += Element(6, "start_time", d.startTime);
    x += "    </execution_environment>\n  </creator>\n";
    x += "  <source>\n";
    // A pass of its own, because source has to name every image before the first volume is
    // written.
    for (const DfxmlImage &image : d.images) {
        x += NameElement(4, "image_filename", image.name, image.nameEscaped);
    }
    x += "  </source>\n";
    for (const DfxmlImage &image : d.images) {
        for (const DfxmlVolume &v : image.volumes) {
            x += Volume(image, v);
        }
        for (const DfxmlFile &f : image.carved) {
            x += FileObject(2, f, nullptr);
        }
    }
    for (const DfxmlFile &f : d.filesOnDisk) {
        x += FileObject(2, f, nullptr);
    }
    return x + "</dfxml>\n";
}

} // namespace pfs::records

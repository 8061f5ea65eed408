/*
 * Builds XMP texts in memory. XmpDocumentXml puts the packet wrapper and RDF root around
 * description elements, and XmpFixtures uses it for a table of packets, each with the texts to
 * look for after a save. ExtendedXmpSegments works on finished XML instead, spreading an extension
 * over several segment payloads behind the main one.
 */
#include "tests/support/xmp_fixtures.h"

#include <cstdint>

namespace {

std::string Be32(uint32_t n)
{
    // Most significant byte first: 4822 becomes 00 00 12 D6. The list of four chars keeps zero
    // bytes, which a C string would end at.
    return {char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
}

// The ampersand stays escaped, and the drone fixture's kept text repeats it in that form.
const std::string kRights =
    "<dc:rights><rdf:Alt><rdf:li xml:lang=\"x-default\">(c) Someone &amp; Co</rdf:li></rdf:Alt></dc:rights>";

}  // namespace

std::string XmpDocumentXml(const std::string& strDescriptions)
{
    // The descriptions go in unescaped, so they must be well-formed XML and declare every
    // namespace they use beyond x and rdf. The three bytes in begin are the UTF-8 byte order mark.
    return "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
           "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\" x:xmptk=\"Test Core\">"
           "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">" +
           strDescriptions + "</rdf:RDF></x:xmpmeta>\n<?xpacket end=\"w\"?>";
}

std::vector<XmpFixture> XmpFixtures()
{
    // The first three packets each contain some of kPositionTexts, as attributes, as elements or
    // inside nested structures. The second binds the EXIF namespace to another prefix and then to
    // none, so looking for "exif:" would miss its position, while the date and aperture in the
    // same namespace must stay. The phone portrait has no position but embedded picture data; its
    // 4822 occurs both as an offset and as an item length, so both must go.
    return {
        {"drone",
         XmpDocumentXml("<rdf:Description rdf:about=\"DJI Meta Data\" xmlns:drone-dji=\"http://www.dji.com/drone-dji/1.0/\" "
                        "xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
                        "xmp:Rating=\"4\" drone-dji:GpsLatitude=\"22.5371234\" drone-dji:GpsLongtitude=\"113.9412345\" "
                        "drone-dji:AbsoluteAltitude=\"+61.20\" drone-dji:RelativeAltitude=\"+30.15\" "
                        "drone-dji:GimbalYawDegree=\"-90.0\">" +
                        kRights + "</rdf:Description>"),
         {"xmp:Rating=\"4\"", "GimbalYawDegree", "(c) Someone &amp; Co"},
         {}},
        {"renamed and default EXIF namespaces",
         XmpDocumentXml("<rdf:Description rdf:about=\"\" xmlns:ex=\"http://ns.adobe.com/exif/1.0/\" "
                        "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" ex:GPSLatitude=\"22,32.227N\" "
                        "ex:DateTimeOriginal=\"2024-05-01T12:34:56\"><dc:subject><rdf:Bag><rdf:li>harbour</rdf:li>"
                        "</rdf:Bag></dc:subject></rdf:Description>"
                        "<rdf:Description rdf:about=\"\" xmlns=\"http://ns.adobe.com/exif/1.0/\">"
                        "<GPSLongitude>113,56.474E</GPSLongitude><GPSAltitude>6120/100</GPSAltitude>"
                        "<FNumber>28/10</FNumber></rdf:Description>"),
         {"2024-05-01T12:34:56", "harbour", "28/10"},
         {}},
        {"IPTC location structures",
         XmpDocumentXml("<rdf:Description rdf:about=\"\" xmlns:Iptc4xmpExt=\"http://iptc.org/std/Iptc4xmpExt/2008-02-29/\" "
                        "xmlns:exif=\"http://ns.adobe.com/exif/1.0/\"><Iptc4xmpExt:LocationCreated><rdf:Bag>"
                        "<rdf:li rdf:parseType=\"Resource\"><Iptc4xmpExt:City>Shenzhen</Iptc4xmpExt:City>"
                        "<exif:GPSLatitude>22,32.227N</exif:GPSLatitude><exif:GPSLongitude>113,56.474E</exif:GPSLongitude>"
                        "</rdf:li></rdf:Bag></Iptc4xmpExt:LocationCreated><Iptc4xmpExt:LocationShown><rdf:Bag>"
                        "<rdf:li Iptc4xmpExt:Sublocation=\"Pier 3\" exif:GPSLatitude=\"22.5371234\"/></rdf:Bag>"
                        "</Iptc4xmpExt:LocationShown></rdf:Description>"),
         {"Shenzhen", "Pier 3"},
         {}},
        {"phone portrait",
         XmpDocumentXml("<rdf:Description rdf:about=\"\" xmlns:GImage=\"http://ns.google.com/photos/1.0/image/\" "
                        "xmlns:GDepth=\"http://ns.google.com/photos/1.0/depthmap/\" "
                        "xmlns:GCamera=\"http://ns.google.com/photos/1.0/camera/\" "
                        "xmlns:Container=\"http://ns.google.com/photos/1.0/container/\" "
                        "xmlns:Item=\"http://ns.google.com/photos/1.0/container/item/\" "
                        "xmlns:hdrgm=\"http://ns.adobe.com/hdr-gain-map/1.0/\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" "
                        "GImage:Mime=\"image/jpeg\" GImage:Data=\"/9j/4AAQSkZJRgORIGINAL\" GDepth:Format=\"RangeInverse\" "
                        "GDepth:Data=\"iVBORw0KGgoDEPTH\" GCamera:MicroVideo=\"1\" GCamera:MicroVideoOffset=\"4822\" "
                        "GCamera:SpecialTypeID=\"portrait\" hdrgm:Version=\"1.0\" xmp:Rating=\"5\">"
                        "<Container:Directory><rdf:Seq><rdf:li rdf:parseType=\"Resource\"><Container:Item "
                        "Item:Mime=\"image/jpeg\" Item:Semantic=\"GainMap\" Item:Length=\"4822\"/></rdf:li></rdf:Seq>"
                        "</Container:Directory></rdf:Description>"),
         {"GCamera:SpecialTypeID=\"portrait\"", "xmp:Rating=\"5\""},
         {"ORIGINAL", "DEPTH", "GainMap", "4822", "hdrgm:Version", "MicroVideo"}},
    };
}

std::vector<std::string> ExtendedXmpSegments(const std::string& strMainXml, const std::string& strExtensionXml,
                                             const std::string& strGuid, const std::vector<size_t>& cuts)
{
    // The explicit 29 takes in the NUL that ends the identifier; without a length the string would
    // stop before it. The 35 below does the same for the extension's identifier.
    std::vector<std::string> segments{std::string("http://ns.adobe.com/xap/1.0/\0", 29) + strMainXml};
    size_t nFrom = 0;
    std::vector<size_t> ends = cuts;
    // The end of the text serves as the last cut, so an empty list of cuts still gives one
    // extension segment.
    ends.push_back(strExtensionXml.size());
    for (size_t nTo : ends) {
        // Each segment carries the GUID, the full length of the extension and its own offset, then
        // its piece. Cuts at 10 and 25 in 40 bytes give offsets 0, 10 and 25 with 10, 15 and 15
        // bytes. The cuts must ascend and stay within the text, or the unsigned length wraps and
        // substr may throw.
        segments.push_back(std::string("http://ns.adobe.com/xmp/extension/\0", 35) + strGuid +
                           Be32(uint32_t(strExtensionXml.size())) + Be32(uint32_t(nFrom)) +
                           strExtensionXml.substr(nFrom, nTo - nFrom));
        nFrom = nTo;
    }
    return segments;
}

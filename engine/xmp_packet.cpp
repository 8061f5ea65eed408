/*
 * Joins, checks, edits and cuts up XMP packets, with the XML read by ReadXml and written by
 * XmlWriter. JoinXmp turns segments into a main packet and an extension; XmpNeedsEdit and EditXmp
 * share the rule in Drops, so the check and the edit agree on what goes. The GUID ties the two
 * parts together: an extension has to be edited first, its new GUID computed with
 * XmpExtensionGuid, and that GUID then given both to EditXmp for the main packet and to
 * XmpSegments.
 */
#include "engine/xmp_packet.h"

#include <algorithm>
#include <cstdint>

#include "engine/md5.h"
#include "engine/xml_reader.h"
#include "engine/xml_writer.h"

namespace {

constexpr std::string_view kRdfNs = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
constexpr std::string_view kXmlNs = "http://www.w3.org/XML/1998/namespace";
constexpr std::string_view kTiffNs = "http://ns.adobe.com/tiff/1.0/";
constexpr std::string_view kXmpNoteNs = "http://ns.adobe.com/xmp/note/";
constexpr std::string_view kGCameraNs = "http://ns.google.com/photos/1.0/camera/";

// Namespaces whose every property describes a picture the saved file no longer holds: the
// unedited original, its depth map, the container of appended items, a gain map.
constexpr std::string_view kPictureNamespaces[] = {
    "http://ns.google.com/photos/1.0/image/",
    "http://ns.google.com/photos/1.0/depthmap/",
    "http://ns.google.com/photos/1.0/container/",
    "http://ns.google.com/photos/1.0/container/item/",
    "http://ns.adobe.com/hdr-gain-map/1.0/",
};

// Signature, GUID, full length and offset: 35 + 32 + 4 + 4 = 75 bytes. With a full piece of 65400
// a segment comes to 65475, within the 65533 allowed.
constexpr size_t kExtensionHeaderBytes = kXmpExtensionSignature.size() + 32 + 4 + 4;
// As Adobe's own writers cut an extension.
constexpr size_t kExtensionPieceBytes = 65400;
// A segment's length field counts itself.
constexpr size_t kMaxSegmentData = 65533;

// RDF's and XML's own names are the frame around the properties, and a name in no namespace is not
// one either. Drops relies on this to leave the frame standing.
bool IsProperty(std::string_view namespaceUri)
{
    return !namespaceUri.empty() && namespaceUri != kRdfNs && namespaceUri != kXmlNs;
}

// Lower case in ASCII: Qt's full case mapping, which the names were once lowered with, turns
// no other letter into one that the names below could match (U+0130 becomes i + U+0307).
std::string AsciiLower(std::string_view text)
{
    std::string strLower(text);
    for (char& c : strLower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return strLower;
}

// A position in any namespace: the EXIF GPS tags however prefixed, the IPTC location
// structures' GPS fields, the drones' Gps* and altitudes, and the latitude and longitude
// fields other writers use.
bool StatesPosition(std::string_view name)
{
    const std::string strName = AsciiLower(name);
    // "GPSLatitude" is caught by its start and "AbsoluteAltitude" by its end, while "AltitudeMode"
    // stays. The spelling "longtitude" needs its own test, as "longitude" does not occur in it.
    return strName.starts_with("gps") || strName.find("latitude") != std::string::npos ||
           strName.find("longitude") != std::string::npos || strName.find("longtitude") != std::string::npos ||
           strName.ends_with("altitude");
}

// In the picture namespaces the name does not matter; in the camera namespace just the two name
// beginnings count, so its other properties stay.
bool ShowsAnotherPicture(std::string_view namespaceUri, std::string_view name)
{
    for (const std::string_view ns : kPictureNamespaces)
        if (namespaceUri == ns)
            return true;
    // A motion photo's video, appended after the picture's end.
    return namespaceUri == kGCameraNs && (name.starts_with("MicroVideo") || name.starts_with("MotionPhoto"));
}

// Whether a property goes from the packet: other pictures whatever the edit says, positions only
// when it asks.
bool Drops(const XmlName& name, const XmpEdit& edit)
{
    if (!IsProperty(name.strNamespace))
        return false;
    return ShowsAnotherPicture(name.strNamespace, name.strLocal) || (edit.bDropPosition && StatesPosition(name.strLocal));
}

bool IsExtensionReference(const XmlName& name)
{
    return name.strNamespace == kXmpNoteNs && name.strLocal == "HasExtendedXMP";
}

bool IsOrientation(const XmlName& name)
{
    return name.strNamespace == kTiffNs && name.strLocal == "Orientation";
}

// The view points into strXml, which must outlive it. NULs are cut from the end only, and a string
// of nothing else gives an empty view.
std::string_view XmlBytes(const std::string& strXml)
{
    // Writers pad a packet; a stray NUL after it is no XML.
    size_t nEnd = strXml.size();
    while (nEnd > 0 && strXml[nEnd - 1] == '\0')
        --nEnd;
    return std::string_view(strXml).substr(0, nEnd);
}

// Walks the XML; for each property (element or attribute) asks visit(name, value or null
// for an element). False when it cannot be parsed.
template <class Visit>
bool VisitProperties(const std::string& strXml, Visit&& visit)
{
    class Visitor : public XmlHandler {
    public:
        explicit Visitor(Visit& visit) : m_visit(visit) {}
        void OnStart(const XmlElement& element) override
        {
            // The null value is how a visitor tells an element from an attribute; JoinXmp depends
            // on it.
            m_visit(element.name, nullptr);
            for (const XmlAttribute& attribute : element.attributes)
                m_visit(attribute.name, &attribute.strValue);
        }

    private:
        Visit& m_visit;
    } visitor(visit);
    // Names met before a fault have been visited by the time this returns false, so a caller that
    // needs the whole packet must check the result.
    return ReadXml(XmlBytes(strXml), visitor);
}

// Copies the XML as it reads it, leaving out what the edit takes away.
class XmpEditor : public XmlHandler {
public:
    // Both arguments are kept as references and must outlive the editor.
    XmpEditor(const XmpEdit& edit, const std::string& strExtensionGuid) : m_edit(edit), m_strGuid(strExtensionGuid) {}

    std::string Text() const { return m_writer.Text(); }

    void OnDeclaration(std::string_view version) override
    {
        // Only the version is written, no encoding: expat hands names and text over as UTF-8,
        // which is how XML that names no encoding is read.
        if (!version.empty())
            m_writer.StartDocument(version);
    }

    void OnStart(const XmlElement& element) override
    {
        // Once an element is dropped, each start inside it adds one and each end takes one off. A
        // dropped element with one child counts 1, 2, 1, 0, and the next end is written again. An
        // empty GUID means there is no extension left to refer to.
        if (m_nSkipDepth > 0 || Drops(element.name, m_edit) || (IsExtensionReference(element.name) && m_strGuid.empty())) {
            ++m_nSkipDepth;
            return;
        }
        // The names as they were written, prefixes and declarations included.
        m_writer.StartElement(element.name.strQualified);
        for (const XmlNamespaceDeclaration& declaration : element.declarations)
            m_writer.Namespace(declaration.strPrefix, declaration.strUri);
        for (const XmlAttribute& attribute : element.attributes) {
            // A dropped attribute goes alone; its element and the other attributes stay.
            if (Drops(attribute.name, m_edit))
                continue;
            std::string_view value = attribute.strValue;
            if (IsExtensionReference(attribute.name)) {
                if (m_strGuid.empty())
                    continue;
                value = m_strGuid;
            }
            if (m_edit.bUpright && IsOrientation(attribute.name))
                value = "1";
            m_writer.Attribute(attribute.name.strQualified, value);
        }
        // The two flags belong to the element just written and are set anew at each written start
        // and cleared at each written end, so text further out is not replaced.
        m_bInOrientation = m_edit.bUpright && IsOrientation(element.name);
        m_bInReference = IsExtensionReference(element.name);
    }

    void OnEnd() override
    {
        // Must mirror the count in OnStart: a skipped element was never started in the writer, so
        // ending it there would close its parent.
        if (m_nSkipDepth > 0) {
            --m_nSkipDepth;
            return;
        }
        m_writer.EndElement();
        m_bInOrientation = m_bInReference = false;
    }

    // Orientation and the extension reference can also be written as elements, with the value as
    // text: a "6" comes out as "1", or the old GUID as the new one. Blank text is copied, which
    // keeps the layout.
    void OnText(std::string_view text, bool bCdata) override
    {
        if (m_nSkipDepth > 0)
            return;
        if (bCdata)
            m_writer.Cdata(text);
        else if (m_bInOrientation && !IsWhitespace(text))
            m_writer.Characters("1");
        else if (m_bInReference && !IsWhitespace(text))
            m_writer.Characters(m_strGuid);
        else
            m_writer.Characters(text);
    }

    void OnComment(std::string_view text) override
    {
        if (m_nSkipDepth == 0)
            m_writer.Comment(text);
    }

    void OnInstruction(std::string_view target, std::string_view data, bool bHasData) override
    {
        if (m_nSkipDepth == 0)
            m_writer.Instruction(target, data, bHasData);
    }

    // No skip test is needed, since a DTD stands before the root element and nothing can be
    // skipped yet.
    void OnDoctype(std::string_view text) override { m_writer.Doctype(text); }

    void OnEntityReference(std::string_view name) override
    {
        if (m_nSkipDepth == 0)
            m_writer.EntityReference(name);
    }

private:
    // XML's four white-space characters; empty text counts as blank too.
    static bool IsWhitespace(std::string_view text)
    {
        return text.find_first_not_of(" \t\n\r") == std::string_view::npos;
    }

    const XmpEdit& m_edit;
    const std::string& m_strGuid;
    XmlWriter m_writer;
    int m_nSkipDepth = 0;  // inside an element that goes, with everything in it
    bool m_bInOrientation = false;
    bool m_bInReference = false;
};

// Reads the first four bytes, which the caller must make sure are there: 00 00 FF 78 gives 65400.
uint32_t BigEndian32(std::string_view bytes)
{
    uint32_t nValue = 0;
    // The cast to uint8_t matters where char is signed: FF would otherwise widen to all ones and
    // overwrite the higher bytes.
    for (size_t i = 0; i < 4; ++i)
        nValue = nValue << 8 | static_cast<uint8_t>(bytes[i]);
    return nValue;
}

// The reverse of BigEndian32. The braces make a string of exactly four characters, NULs included.
std::string BigEndianBytes(uint32_t nValue)
{
    return {static_cast<char>(nValue >> 24), static_cast<char>(nValue >> 16), static_cast<char>(nValue >> 8),
            static_cast<char>(nValue)};
}

}  // namespace

// Gives an empty document when the first segment is not a main packet. With no usable GUID it
// returns the main packet alone, and bExtensionBroken stays false; the flag is raised only when a
// GUID is named and its pieces fail.
XmpDocument JoinXmp(const std::vector<std::string>& segments)
{
    XmpDocument document;
    if (segments.empty() || segments[0].compare(0, kXmpSignature.size(), kXmpSignature) != 0)
        return document;
    document.strMain = segments[0].substr(kXmpSignature.size());
    // The result is not looked at: strMain is kept even if it does not parse, and a GUID read
    // before the fault stands. With several such attributes the last one wins.
    VisitProperties(document.strMain, [&](const XmlName& name, const std::string* pValue) {
        if (pValue && IsExtensionReference(name))
            document.strGuid = *pValue;
    });
    if (document.strGuid.size() != 32)
        return document;

    struct Piece {
        // Where the piece starts in the whole extension, counted in bytes.
        uint32_t nOffset;
        // Points into segments, so no bytes are copied until the pieces are joined.
        std::string_view data;
    };
    std::vector<Piece> pieces;
    uint32_t nFullLength = 0;
    for (size_t i = 1; i < segments.size(); ++i) {
        const std::string_view segment(segments[i]);
        // The size is tested first because the reads below use fixed places: the GUID at 35, the
        // full length at 67, the offset at 71 and the data from 75.
        if (segment.size() < kExtensionHeaderBytes || segment.substr(0, kXmpExtensionSignature.size()) != kXmpExtensionSignature ||
            segment.substr(kXmpExtensionSignature.size(), 32) != document.strGuid)
            continue;
        nFullLength = BigEndian32(segment.substr(kXmpExtensionSignature.size() + 32));
        pieces.push_back({BigEndian32(segment.substr(kXmpExtensionSignature.size() + 36)),
                          segment.substr(kExtensionHeaderBytes)});
    }
    std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.nOffset < b.nOffset; });
    std::string strExtension;
    for (const Piece& piece : pieces) {
        // Each piece has to start where the joined bytes end: after one of 65400 bytes at offset 0
        // the next must say 65400. A gap, an overlap or a repeated piece that holds data breaks
        // the chain.
        if (piece.nOffset != strExtension.size()) {
            document.bExtensionBroken = true;
            return document;
        }
        strExtension.append(piece.data);
    }
    // Empty covers a GUID that no segment carries; the length test catches a missing last piece,
    // which leaves no gap to notice.
    if (strExtension.empty() || strExtension.size() != nFullLength) {
        document.bExtensionBroken = true;
        return document;
    }
    document.strExtension = std::move(strExtension);
    return document;
}

// A fault in the XML outweighs anything found before it: the answer is then nullopt, not true.
std::optional<bool> XmpNeedsEdit(const std::string& strXml, const XmpEdit& edit)
{
    bool bNeeds = false;
    if (!VisitProperties(strXml, [&](const XmlName& name, const std::string*) { bNeeds |= Drops(name, edit); }))
        return std::nullopt;
    return bNeeds;
}

bool XmpHasProperties(const std::string& strXml)
{
    bool bAny = false;
    VisitProperties(strXml, [&](const XmlName& name, const std::string*) {
        // The x:xmpmeta wrapper's namespace is not RDF's, so it is ruled out here. A wrapper
        // around an empty rdf:Description with just rdf:about therefore counts as holding nothing.
        bAny |= IsProperty(name.strNamespace) && name.strNamespace != "adobe:ns:meta/";
    });
    return bAny;
}

std::optional<std::string> EditXmp(const std::string& strXml, const XmpEdit& edit, const std::string& strExtensionGuid)
{
    XmpEditor editor(edit, strExtensionGuid);
    // On a fault the part already copied is thrown away with the editor, so no cut-off packet gets
    // out.
    if (!ReadXml(XmlBytes(strXml), editor))
        return std::nullopt;
    return editor.Text();
}

// Each byte gives two digits, high half first: AF becomes 'A' (10) and 'F' (15). MD5's 16 bytes
// make the 32 characters JoinXmp asks for.
std::string XmpExtensionGuid(const std::string& strExtension)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string strGuid;
    for (const uint8_t nByte : Md5(strExtension)) {
        strGuid += kHex[nByte >> 4];
        strGuid += kHex[nByte & 15];
    }
    return strGuid;
}

std::vector<std::string> XmpSegments(const std::string& strMain, const std::string& strExtension,
                                     const std::string& strGuid)
{
    std::vector<std::string> segments;
    // The signature takes 29 bytes, so strMain may have up to 65504. Above that the result is
    // empty, which a caller can tell from success because success has at least one segment.
    if (kXmpSignature.size() + strMain.size() > kMaxSegmentData)
        return segments;  // a main packet cannot be larger than one segment
    segments.push_back(std::string(kXmpSignature) + strMain);
    // The same for every piece: the GUID and the full length, not the piece's own. The GUID must
    // have 32 characters, or JoinXmp would look for the numbers in the wrong place.
    const std::string strHead = std::string(kXmpExtensionSignature) + strGuid +
                                BigEndianBytes(static_cast<uint32_t>(strExtension.size()));
    // An extension of 100000 bytes gives pieces at 0 and 65400, the second 34600 long. An empty
    // one gives none, and the GUID is then unused.
    for (size_t nOffset = 0; nOffset < strExtension.size(); nOffset += kExtensionPieceBytes)
        segments.push_back(strHead + BigEndianBytes(static_cast<uint32_t>(nOffset)) +
                           strExtension.substr(nOffset, kExtensionPieceBytes));
    return segments;
}

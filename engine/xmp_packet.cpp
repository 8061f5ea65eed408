#include "engine/xmp_packet.h"

#include <QCryptographicHash>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cstdint>

namespace {

const QString kRdfNs = QStringLiteral("http://www.w3.org/1999/02/22-rdf-syntax-ns#");
const QString kXmlNs = QStringLiteral("http://www.w3.org/XML/1998/namespace");
const QString kTiffNs = QStringLiteral("http://ns.adobe.com/tiff/1.0/");
const QString kXmpNoteNs = QStringLiteral("http://ns.adobe.com/xmp/note/");
const QString kGCameraNs = QStringLiteral("http://ns.google.com/photos/1.0/camera/");

// Namespaces whose every property describes a picture the saved file no longer holds: the
// unedited original, its depth map, the container of appended items, a gain map.
const QString kPictureNamespaces[] = {
    QStringLiteral("http://ns.google.com/photos/1.0/image/"),
    QStringLiteral("http://ns.google.com/photos/1.0/depthmap/"),
    QStringLiteral("http://ns.google.com/photos/1.0/container/"),
    QStringLiteral("http://ns.google.com/photos/1.0/container/item/"),
    QStringLiteral("http://ns.adobe.com/hdr-gain-map/1.0/"),
};

constexpr size_t kExtensionHeaderBytes = kXmpExtensionSignature.size() + 32 + 4 + 4;
// As Adobe's own writers cut an extension.
constexpr size_t kExtensionPieceBytes = 65400;
// A segment's length field counts itself.
constexpr size_t kMaxSegmentData = 65533;

bool IsProperty(QStringView namespaceUri)
{
    return !namespaceUri.isEmpty() && namespaceUri != kRdfNs && namespaceUri != kXmlNs;
}

// A position in any namespace: the EXIF GPS tags however prefixed, the IPTC location
// structures' GPS fields, the drones' Gps* and altitudes, and the latitude and longitude
// fields other writers use.
bool StatesPosition(QStringView name)
{
    const QString strName = name.toString().toLower();
    return strName.startsWith(QLatin1String("gps")) || strName.contains(QLatin1String("latitude")) ||
           strName.contains(QLatin1String("longitude")) || strName.contains(QLatin1String("longtitude")) ||
           strName.endsWith(QLatin1String("altitude"));
}

bool ShowsAnotherPicture(QStringView namespaceUri, QStringView name)
{
    for (const QString& strNs : kPictureNamespaces)
        if (namespaceUri == strNs)
            return true;
    // A motion photo's video, appended after the picture's end.
    return namespaceUri == kGCameraNs &&
           (name.startsWith(QLatin1String("MicroVideo")) || name.startsWith(QLatin1String("MotionPhoto")));
}

bool Drops(QStringView namespaceUri, QStringView name, const XmpEdit& edit)
{
    if (!IsProperty(namespaceUri))
        return false;
    return ShowsAnotherPicture(namespaceUri, name) || (edit.bDropPosition && StatesPosition(name));
}

bool IsExtensionReference(QStringView namespaceUri, QStringView name)
{
    return namespaceUri == kXmpNoteNs && name == QLatin1String("HasExtendedXMP");
}

bool IsOrientation(QStringView namespaceUri, QStringView name)
{
    return namespaceUri == kTiffNs && name == QLatin1String("Orientation");
}

QByteArray XmlBytes(const std::string& strXml)
{
    // Writers pad a packet; a stray NUL after it is no XML.
    size_t nEnd = strXml.size();
    while (nEnd > 0 && strXml[nEnd - 1] == '\0')
        --nEnd;
    return QByteArray(strXml.data(), static_cast<qsizetype>(nEnd));
}

// Walks the XML; for each property (element or attribute) asks visit(namespace, name, value
// or null for an element). False when it cannot be parsed.
template <class Visit>
bool VisitProperties(const std::string& strXml, Visit&& visit)
{
    QXmlStreamReader reader(XmlBytes(strXml));
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        visit(reader.namespaceUri(), reader.name(), nullptr);
        for (const QXmlStreamAttribute& attribute : reader.attributes()) {
            const QString strValue = attribute.value().toString();
            visit(attribute.namespaceUri(), attribute.name(), &strValue);
        }
    }
    return !reader.hasError();
}

uint32_t BigEndian32(std::string_view bytes)
{
    uint32_t nValue = 0;
    for (size_t i = 0; i < 4; ++i)
        nValue = nValue << 8 | static_cast<uint8_t>(bytes[i]);
    return nValue;
}

std::string BigEndianBytes(uint32_t nValue)
{
    return {static_cast<char>(nValue >> 24), static_cast<char>(nValue >> 16), static_cast<char>(nValue >> 8),
            static_cast<char>(nValue)};
}

}  // namespace

XmpDocument JoinXmp(const std::vector<std::string>& segments)
{
    XmpDocument document;
    if (segments.empty() || segments[0].compare(0, kXmpSignature.size(), kXmpSignature) != 0)
        return document;
    document.strMain = segments[0].substr(kXmpSignature.size());
    VisitProperties(document.strMain, [&](QStringView namespaceUri, QStringView name, const QString* pValue) {
        if (pValue && IsExtensionReference(namespaceUri, name))
            document.strGuid = pValue->toStdString();
    });
    if (document.strGuid.size() != 32)
        return document;

    struct Piece {
        uint32_t nOffset;
        std::string_view data;
    };
    std::vector<Piece> pieces;
    uint32_t nFullLength = 0;
    for (size_t i = 1; i < segments.size(); ++i) {
        const std::string_view segment(segments[i]);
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
        if (piece.nOffset != strExtension.size()) {
            document.bExtensionBroken = true;
            return document;
        }
        strExtension.append(piece.data);
    }
    if (strExtension.empty() || strExtension.size() != nFullLength) {
        document.bExtensionBroken = true;
        return document;
    }
    document.strExtension = std::move(strExtension);
    return document;
}

std::optional<bool> XmpNeedsEdit(const std::string& strXml, const XmpEdit& edit)
{
    bool bNeeds = false;
    if (!VisitProperties(strXml, [&](QStringView namespaceUri, QStringView name, const QString*) {
            bNeeds |= Drops(namespaceUri, name, edit);
        }))
        return std::nullopt;
    return bNeeds;
}

bool XmpHasProperties(const std::string& strXml)
{
    bool bAny = false;
    VisitProperties(strXml, [&](QStringView namespaceUri, QStringView, const QString*) {
        bAny |= IsProperty(namespaceUri) && namespaceUri != QLatin1String("adobe:ns:meta/");
    });
    return bAny;
}

std::optional<std::string> EditXmp(const std::string& strXml, const XmpEdit& edit, const std::string& strExtensionGuid)
{
    QXmlStreamReader reader(XmlBytes(strXml));
    QString strOut;
    QXmlStreamWriter writer(&strOut);
    bool bInOrientation = false;
    bool bInReference = false;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartDocument:
            if (!reader.documentVersion().isEmpty())
                writer.writeStartDocument(reader.documentVersion().toString());
            break;
        case QXmlStreamReader::StartElement: {
            const QStringView namespaceUri = reader.namespaceUri(), name = reader.name();
            if (Drops(namespaceUri, name, edit) ||
                (IsExtensionReference(namespaceUri, name) && strExtensionGuid.empty())) {
                reader.skipCurrentElement();
                break;
            }
            // The names as they were written, prefixes and declarations included.
            writer.writeStartElement(reader.qualifiedName().toString());
            for (const QXmlStreamNamespaceDeclaration& declaration : reader.namespaceDeclarations()) {
                if (declaration.prefix().isEmpty())
                    writer.writeDefaultNamespace(declaration.namespaceUri().toString());
                else
                    writer.writeNamespace(declaration.namespaceUri().toString(), declaration.prefix().toString());
            }
            for (const QXmlStreamAttribute& attribute : reader.attributes()) {
                const QStringView attributeNs = attribute.namespaceUri(), attributeName = attribute.name();
                QString strValue = attribute.value().toString();
                if (Drops(attributeNs, attributeName, edit))
                    continue;
                if (IsExtensionReference(attributeNs, attributeName)) {
                    if (strExtensionGuid.empty())
                        continue;
                    strValue = QString::fromStdString(strExtensionGuid);
                }
                if (edit.bUpright && IsOrientation(attributeNs, attributeName))
                    strValue = QStringLiteral("1");
                writer.writeAttribute(attribute.qualifiedName().toString(), strValue);
            }
            bInOrientation = edit.bUpright && IsOrientation(namespaceUri, name);
            bInReference = IsExtensionReference(namespaceUri, name);
            break;
        }
        case QXmlStreamReader::EndElement:
            writer.writeEndElement();
            bInOrientation = bInReference = false;
            break;
        case QXmlStreamReader::Characters:
            if (reader.isCDATA())
                writer.writeCDATA(reader.text().toString());
            else if (bInOrientation && !reader.isWhitespace())
                writer.writeCharacters(QStringLiteral("1"));
            else if (bInReference && !reader.isWhitespace())
                writer.writeCharacters(QString::fromStdString(strExtensionGuid));
            else
                writer.writeCharacters(reader.text().toString());
            break;
        case QXmlStreamReader::Comment:
            writer.writeComment(reader.text().toString());
            break;
        case QXmlStreamReader::ProcessingInstruction:
            writer.writeProcessingInstruction(reader.processingInstructionTarget().toString(),
                                              reader.processingInstructionData().toString());
            break;
        case QXmlStreamReader::DTD:
            writer.writeDTD(reader.text().toString());
            break;
        case QXmlStreamReader::EntityReference:
            writer.writeEntityReference(reader.name().toString());
            break;
        default:
            break;
        }
    }
    if (reader.hasError())
        return std::nullopt;
    const QByteArray bytes = strOut.toUtf8();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

std::string XmpExtensionGuid(const std::string& strExtension)
{
    const QByteArray digest = QCryptographicHash::hash(
        QByteArray::fromRawData(strExtension.data(), static_cast<qsizetype>(strExtension.size())), QCryptographicHash::Md5);
    return digest.toHex().toUpper().toStdString();
}

std::vector<std::string> XmpSegments(const std::string& strMain, const std::string& strExtension,
                                     const std::string& strGuid)
{
    std::vector<std::string> segments;
    if (kXmpSignature.size() + strMain.size() > kMaxSegmentData)
        return segments;  // a main packet cannot be larger than one segment
    segments.push_back(std::string(kXmpSignature) + strMain);
    const std::string strHead = std::string(kXmpExtensionSignature) + strGuid +
                                BigEndianBytes(static_cast<uint32_t>(strExtension.size()));
    for (size_t nOffset = 0; nOffset < strExtension.size(); nOffset += kExtensionPieceBytes)
        segments.push_back(strHead + BigEndianBytes(static_cast<uint32_t>(nOffset)) +
                           strExtension.substr(nOffset, kExtensionPieceBytes));
    return segments;
}

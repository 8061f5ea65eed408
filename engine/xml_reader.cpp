/*
 * Runs expat's namespace-aware parser over a byte string and turns its callbacks into XmlHandler
 * calls, in document order. ReadXml puts one Reading on its stack and gives it to expat as user
 * data, so the callbacks share its state. Text gathers in strText until another event tells it,
 * and namespace declarations gather until their element starts. For a DTD the byte positions of
 * the markup are tracked instead, so that its text can be cut straight out of the input.
 */
#include "engine/xml_reader.h"

#include <expat.h>

#include <climits>
#include <string>
#include <memory>

namespace {

// Expat joins a name's namespace, local part and prefix with this; XML 1.0 allows the
// character nowhere, not even as a reference, so no namespace can hold it.
constexpr char kSeparator = '\x01';

// Takes namespace, local part and prefix apart. With "u", "name" and "p" joined, the separators
// stand at 1 and 6, so the local part is the 4 characters from 2 on and the qualified name is
// "p:name".
XmlName SplitName(std::string_view joined)
{
    XmlName name;
    const size_t nFirst = joined.find(kSeparator);
    // A name in no namespace comes without a separator and is its own local and qualified name.
    if (nFirst == std::string_view::npos) {
        name.strLocal = name.strQualified = joined;
        return name;
    }
    name.strNamespace = joined.substr(0, nFirst);
    const size_t nSecond = joined.find(kSeparator, nFirst + 1);
    name.strLocal = joined.substr(nFirst + 1, nSecond == std::string_view::npos ? std::string_view::npos : nSecond - nFirst - 1);
    // Without a second separator the name was written without a prefix, in the default namespace.
    name.strQualified = nSecond == std::string_view::npos
                            ? name.strLocal
                            : std::string(joined.substr(nSecond + 1)) + ":" + name.strLocal;
    return name;
}

// What the callbacks share during one ReadXml call. It owns neither the parser nor the input, and
// bytes must be the very input expat is given, since expat's byte positions index into it.
struct Reading {
    Reading(XML_Parser parser_, std::string_view bytes_, XmlHandler& handler_)
        : parser(parser_), bytes(bytes_), handler(handler_)
    {
    }

    XML_Parser parser;
    std::string_view bytes;
    XmlHandler& handler;
    std::string strText;  // text not yet told: expat hands it over in pieces
    bool bInCdata = false;
    bool bInDoctype = false;
    // Two bytes to a character unit in the input; expat's byte counts are of the input, though it
    // hands text over as UTF-8.
    bool bUtf16 = false;
    XML_Index nMarkupEnd = 0;  // where the last piece of markup before the DTD ended
    std::vector<XmlNamespaceDeclaration> declarations;  // for the element about to start

    // Notes where the piece of markup being read ends, for a DTD's text that follows.
    void NoteMarkupEnd()
    {
        // Markup inside the DTD is not noted, or a comment in it would move the start of the DTD's
        // own text.
        if (!bInDoctype)
            nMarkupEnd = XML_GetCurrentByteIndex(parser) + XML_GetCurrentByteCount(parser);
    }

    // Tells the gathered text as one piece, and nothing when there is none. A callback that tells
    // other markup calls this first, or the handler would get that markup ahead of the text before
    // it.
    void TellText()
    {
        if (!strText.empty())
            handler.OnText(strText, false);
        strText.clear();
    }
};

Reading& Of(void* pUserData)
{
    return *static_cast<Reading*>(pUserData);
}

void OnXmlDeclaration(void* pUserData, const XML_Char* pszVersion, const XML_Char*, int)
{
    Reading& reading = Of(pUserData);
    reading.NoteMarkupEnd();
    // Expat passes no version for the text declaration of an external entity, where it may be left
    // out.
    if (!pszVersion)
        return;
    // Qt's reader knew XML 1.0 only; a packet it refused stays refused.
    if (std::string_view(pszVersion) != "1.0") {
        // Stopping for good makes XML_Parse report an error, and so ReadXml returns false.
        XML_StopParser(reading.parser, XML_FALSE);
        return;
    }
    reading.handler.OnDeclaration(pszVersion);
}

// Expat calls this before OnStart of the element that carries the declaration, once for each. A
// null prefix is the default namespace, and a null address is xmlns="", which takes that namespace
// back.
void OnNamespaceStart(void* pUserData, const XML_Char* pszPrefix, const XML_Char* pszUri)
{
    Reading& reading = Of(pUserData);
    reading.TellText();
    reading.declarations.push_back({pszPrefix ? pszPrefix : "", pszUri ? pszUri : ""});
}

void OnStart(void* pUserData, const XML_Char* pszName, const XML_Char** ppszAttributes)
{
    Reading& reading = Of(pUserData);
    reading.TellText();
    XmlElement element{SplitName(pszName), std::move(reading.declarations), {}};
    // A moved-from vector is valid but not surely empty; leftovers would turn up on the next
    // element.
    reading.declarations.clear();
    // Names and values alternate and a null name ends the list, hence the steps of two.
    for (const XML_Char** pp = ppszAttributes; *pp; pp += 2)
        element.attributes.push_back({SplitName(pp[0]), pp[1]});
    reading.handler.OnStart(element);
}

void OnEnd(void* pUserData, const XML_Char*)
{
    Reading& reading = Of(pUserData);
    reading.TellText();
    reading.handler.OnEnd();
}

// The piece has no terminating NUL, so its length counts. Text is appended, not told, as one run
// may come in several calls.
void OnCharacters(void* pUserData, const XML_Char* pText, int nLength)
{
    Reading& reading = Of(pUserData);
    if (!reading.bInDoctype)
        reading.strText.append(pText, static_cast<size_t>(nLength));
}

void OnCdataStart(void* pUserData)
{
    Reading& reading = Of(pUserData);
    // Plain text before the section is told first, or it would be told as CDATA with the section's
    // own.
    reading.TellText();
    reading.bInCdata = true;
}

void OnCdataEnd(void* pUserData)
{
    Reading& reading = Of(pUserData);
    // Told even when empty, so <![CDATA[]]> reaches the handler, where TellText would drop it.
    reading.handler.OnText(reading.strText, true);
    reading.strText.clear();
    reading.bInCdata = false;
}

void OnComment(void* pUserData, const XML_Char* pszText)
{
    Reading& reading = Of(pUserData);
    reading.TellText();
    reading.NoteMarkupEnd();
    reading.handler.OnComment(pszText);
}

void OnInstruction(void* pUserData, const XML_Char* pszTarget, const XML_Char* pszData)
{
    Reading& reading = Of(pUserData);
    reading.TellText();
    reading.NoteMarkupEnd();
    // Expat gives "" for <?t?> and for <?t ?> alike; the space tells them apart.
    const size_t nBareUnits = 4 + std::char_traits<char>::length(pszTarget);
    // <?t?> is 5 units, just the bare 4 + 1, so it has no data; <?t ?> is 6 and has. In UTF-16 the
    // latter takes 12 bytes, halved to 6 again.
    const size_t nUnits = static_cast<size_t>(XML_GetCurrentByteCount(reading.parser)) / (reading.bUtf16 ? 2 : 1);
    reading.handler.OnInstruction(pszTarget, pszData, *pszData != 0 || nUnits > nBareUnits);
}

void OnDoctypeStart(void* pUserData, const XML_Char*, const XML_Char*, const XML_Char*, int)
{
    Reading& reading = Of(pUserData);
    reading.TellText();
    reading.bInDoctype = true;
}

void OnDoctypeEnd(void* pUserData)
{
    Reading& reading = Of(pUserData);
    reading.bInDoctype = false;
    // Its text as Qt's reader gave it: from the end of the markup before it, the blank
    // lines in between included.
    const XML_Index nEnd = XML_GetCurrentByteIndex(reading.parser) + XML_GetCurrentByteCount(reading.parser);
    // After a 21-byte <?xml version="1.0"?> the slice starts at 21 and so takes in the line break
    // that follows. At 0 no markup came before, and a UTF-8 byte order mark is stepped over.
    XML_Index nStart = reading.nMarkupEnd;
    if (nStart == 0 && reading.bytes.starts_with("\xEF\xBB\xBF"))
        nStart = 3;
    reading.handler.OnDoctype(
        reading.bytes.substr(static_cast<size_t>(nStart), static_cast<size_t>(nEnd - nStart)));
}

void OnSkippedEntity(void* pUserData, const XML_Char* pszName, int bParameter)
{
    Reading& reading = Of(pUserData);
    // References within the DTD are already part of the text OnDoctypeEnd cuts out.
    if (bParameter || reading.bInDoctype)
        return;
    reading.TellText();
    reading.handler.OnEntityReference(pszName);
}

}  // namespace

bool ReadXml(std::string_view bytes, XmlHandler& handler)
{
    const std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreateNS(nullptr, kSeparator),
                                                                              &XML_ParserFree);
    if (!parser)
        return false;
    Reading reading{parser.get(), bytes, handler};
    // UTF-16 shows by its byte order mark or by a NUL beside the first '<'. The lengths are given
    // because a plain literal would end at its NUL.
    reading.bUtf16 = bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF") ||
                     bytes.starts_with(std::string_view("<\0", 2)) || bytes.starts_with(std::string_view("\0<", 2));
    XML_SetUserData(parser.get(), &reading);
    // Without this expat leaves the prefix out, and SplitName could not rebuild the name as
    // written.
    XML_SetReturnNSTriplet(parser.get(), XML_TRUE);
    XML_SetXmlDeclHandler(parser.get(), OnXmlDeclaration);
    XML_SetStartNamespaceDeclHandler(parser.get(), OnNamespaceStart);
    XML_SetElementHandler(parser.get(), OnStart, OnEnd);
    XML_SetCharacterDataHandler(parser.get(), OnCharacters);
    XML_SetCdataSectionHandler(parser.get(), OnCdataStart, OnCdataEnd);
    XML_SetCommentHandler(parser.get(), OnComment);
    XML_SetProcessingInstructionHandler(parser.get(), OnInstruction);
    XML_SetDoctypeDeclHandler(parser.get(), OnDoctypeStart, OnDoctypeEnd);
    XML_SetSkippedEntityHandler(parser.get(), OnSkippedEntity);

    // Expat takes an int's worth at a time.
    constexpr size_t kPiece = INT_MAX / 2;
    size_t nAt = 0;
    // The body runs once even for empty input, so expat gets its final call and reports the
    // missing root element. The final flag also makes it fail on a document that is cut short.
    do {
        const size_t nPiece = std::min(kPiece, bytes.size() - nAt);
        const bool bLast = nAt + nPiece == bytes.size();
        if (XML_Parse(parser.get(), bytes.data() + nAt, static_cast<int>(nPiece), bLast) != XML_STATUS_OK)
            return false;
        nAt += nPiece;
    } while (nAt < bytes.size());
    reading.TellText();
    return true;
}

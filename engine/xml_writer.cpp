/*
 * Builds XML by appending to one string, leaving each start tag open until the next call shows how
 * it ends. Namespace and Attribute write into that open tag, so they must follow StartElement
 * before anything else is written. EndElement turns a tag still open into an empty element, while
 * the other pieces close it through FinishStart first. A stack of open names supplies the end
 * tags.
 */
#include "engine/xml_writer.h"

// Does nothing when no start tag is open, so it can be called ahead of any piece.
void XmlWriter::FinishStart()
{
    if (m_bInStart)
        m_strOut += '>';
    m_bInStart = false;
}

// Going byte by byte is fine for UTF-8, whose multi-byte characters hold no ASCII bytes.
void XmlWriter::Escaped(std::string_view text, bool bAttribute)
{
    for (const char c : text) {
        switch (c) {
        case '<': m_strOut += "&lt;"; break;
        case '>': m_strOut += "&gt;"; break;
        case '&': m_strOut += "&amp;"; break;
        case '"': m_strOut += "&quot;"; break;
        // An attribute's line breaks and tabs survive being read again only as references.
        case '\n': m_strOut += bAttribute ? "&#10;" : "\n"; break;
        case '\r': m_strOut += bAttribute ? "&#13;" : "\r"; break;
        case '\t': m_strOut += bAttribute ? "&#9;" : "\t"; break;
        default: m_strOut += c; break;
        }
    }
}

void XmlWriter::StartDocument(std::string_view version)
{
    FinishStart();
    m_strOut += "<?xml version=\"";
    m_strOut += version;
    m_strOut += "\"?>";
}

void XmlWriter::StartElement(std::string_view qualifiedName)
{
    FinishStart();
    m_strOut += '<';
    m_strOut += qualifiedName;
    m_open.emplace_back(qualifiedName);
    m_bInStart = true;
}

// An empty prefix gives xmlns="...", the prefix x gives xmlns:x="...".
void XmlWriter::Namespace(std::string_view prefix, std::string_view uri)
{
    // The address goes in as it is, unescaped, as Qt's writer put it.
    m_strOut += prefix.empty() ? " xmlns" : " xmlns:";
    m_strOut += prefix;
    m_strOut += "=\"";
    m_strOut += uri;
    m_strOut += '"';
}

void XmlWriter::Attribute(std::string_view qualifiedName, std::string_view value)
{
    m_strOut += ' ';
    m_strOut += qualifiedName;
    m_strOut += "=\"";
    Escaped(value, true);
    m_strOut += '"';
}

void XmlWriter::EndElement()
{
    // An end with no element open is ignored, which keeps back() and pop_back() off an empty
    // stack.
    if (m_open.empty())
        return;
    if (m_bInStart) {
        m_strOut += "/>";
        m_bInStart = false;
    } else {
        m_strOut += "</";
        m_strOut += m_open.back();
        m_strOut += '>';
    }
    m_open.pop_back();
}

// Even empty text closes the start tag, so the element then ends as <a></a> and not <a/>.
void XmlWriter::Characters(std::string_view text)
{
    FinishStart();
    Escaped(text, false);
}

// Nothing is escaped, since a reference inside CDATA would be read as plain characters.
void XmlWriter::Cdata(std::string_view text)
{
    FinishStart();
    m_strOut += "<![CDATA[";
    m_strOut += text;
    m_strOut += "]]>";
}

void XmlWriter::Comment(std::string_view text)
{
    FinishStart();
    m_strOut += "<!--";
    m_strOut += text;
    m_strOut += "-->";
}

void XmlWriter::Instruction(std::string_view target, std::string_view data, bool bHasData)
{
    FinishStart();
    m_strOut += "<?";
    m_strOut += target;
    // Empty data with bHasData set still writes the space, so <?t ?> does not turn into <?t?>.
    if (bHasData) {
        m_strOut += ' ';
        m_strOut += data;
    }
    m_strOut += "?>";
}

void XmlWriter::Doctype(std::string_view text)
{
    FinishStart();
    m_strOut += text;
}

void XmlWriter::EntityReference(std::string_view name)
{
    FinishStart();
    m_strOut += '&';
    m_strOut += name;
    m_strOut += ';';
}

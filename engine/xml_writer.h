// XML written piece by piece, byte for byte as Qt's stream writer wrote it when the engine
// used that: an element with nothing in it closed as <a/>, text and attribute values escaped
// alike, namespace declarations written as given.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class XmlWriter {
public:
    void StartDocument(std::string_view version);
    void StartElement(std::string_view qualifiedName);
    // Namespaces and attributes go into the element just started.
    void Namespace(std::string_view prefix, std::string_view uri);
    void Attribute(std::string_view qualifiedName, std::string_view value);
    void EndElement();
    void Characters(std::string_view text);
    void Cdata(std::string_view text);
    void Comment(std::string_view text);
    void Instruction(std::string_view target, std::string_view data, bool bHasData);
    void Doctype(std::string_view text);
    void EntityReference(std::string_view name);

    const std::string& Text() const { return m_strOut; }

private:
    void FinishStart();
    void Escaped(std::string_view text, bool bAttribute);

    std::string m_strOut;
    std::vector<std::string> m_open;  // qualified names of the elements not yet ended
    bool m_bInStart = false;          // the open element's start tag still wants its '>'
};

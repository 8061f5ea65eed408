// XML read with expat and told piece by piece as a stream reader tells it: the text between
// two pieces of markup as one piece, each element with its namespace, the namespaces it
// declares in the order written, and its attributes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct XmlName {
    std::string strNamespace;  // empty: none
    std::string strLocal;
    std::string strQualified;  // as written, prefix included
};

struct XmlAttribute {
    XmlName name;
    std::string strValue;
};

struct XmlNamespaceDeclaration {
    std::string strPrefix;  // empty: the default namespace
    std::string strUri;
};

struct XmlElement {
    XmlName name;
    std::vector<XmlNamespaceDeclaration> declarations;
    std::vector<XmlAttribute> attributes;  // the declarations left out
};

class XmlHandler {
public:
    virtual ~XmlHandler() = default;
    virtual void OnDeclaration(std::string_view /*version*/) {}
    virtual void OnStart(const XmlElement& element) = 0;
    virtual void OnEnd() {}
    virtual void OnText(std::string_view /*text*/, bool /*bCdata*/) {}
    virtual void OnComment(std::string_view /*text*/) {}
    // bHasData: written with a space after the target, data or not.
    virtual void OnInstruction(std::string_view /*target*/, std::string_view /*data*/, bool /*bHasData*/) {}
    // The whole <!DOCTYPE ...> as written, with the blanks before it; its comments and
    // instructions have been told before it.
    virtual void OnDoctype(std::string_view /*text*/) {}
    virtual void OnEntityReference(std::string_view /*name*/) {}  // one the DTD leaves unread
};

// Tells the handler what the bytes hold; false when they are not well-formed XML with
// namespaces (the handler has then been told everything up to the fault).
bool ReadXml(std::string_view bytes, XmlHandler& handler);

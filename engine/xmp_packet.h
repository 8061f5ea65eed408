// The photo's XMP as what it is, RDF/XML: the main packet and its extension put back
// together, edited property by property, and cut into segments again.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kXmpSignature("http://ns.adobe.com/xap/1.0/\0", 29);
inline constexpr std::string_view kXmpExtensionSignature("http://ns.adobe.com/xmp/extension/\0", 35);

struct XmpDocument {
    std::string strMain;       // the main packet's XML
    std::string strExtension;  // the extension's XML, empty without one
    std::string strGuid;       // the extension's GUID as the main packet names it
    bool bExtensionBroken = false;  // named, but its pieces do not make it whole
};

// From the XMP segments as they came (signatures included, the main packet first): the
// extension is made of the pieces carrying the GUID the main packet names, in offset order;
// pieces of any other GUID are left out.
XmpDocument JoinXmp(const std::vector<std::string>& segments);

struct XmpEdit {
    bool bDropPosition = false;  // every property that states where the photo was taken
    bool bUpright = false;       // tiff:Orientation becomes 1
};

// Whether the packet holds anything an edit removes: pictures of something other than the
// saved pixels (the unedited original, a depth map, a gain map and their claims) always, the
// position when asked. Nullopt when the XML cannot be parsed.
std::optional<bool> XmpNeedsEdit(const std::string& strXml, const XmpEdit& edit);
// The packet without those properties; nullopt when the XML cannot be parsed. With
// strExtensionGuid empty a reference to an extension goes too, otherwise it names that GUID.
std::optional<std::string> EditXmp(const std::string& strXml, const XmpEdit& edit, const std::string& strExtensionGuid);
// Whether an edited extension still says anything (more than empty descriptions).
bool XmpHasProperties(const std::string& strXml);

// The segments for a main packet and an extension (empty: none): the extension cut into
// pieces under the GUID given, which must be its MD5 in upper-case hex.
std::vector<std::string> XmpSegments(const std::string& strMain, const std::string& strExtension,
                                     const std::string& strGuid);
// The GUID of an extension: the MD5 of its bytes in upper-case hex.
std::string XmpExtensionGuid(const std::string& strExtension);

// XMP as phones, drones and cameras write it, for the metadata tests and the fuzzer's seeds.
#pragma once

#include <string>
#include <vector>

// A whole packet around the given rdf:Description elements.
std::string XmpDocumentXml(const std::string& strDescriptions);

// A position stated in each way a writer may state it; none of these texts may survive.
inline const std::vector<std::string> kPositionTexts = {"22.5371234", "113.9412345", "22,32.227", "113,56.474",
                                                        "61.20", "30.15"};

struct XmpFixture {
    const char* pszKind;
    std::string strXml;
    std::vector<std::string> kept;         // texts every save keeps
    std::vector<std::string> pictureData;  // texts no save keeps (embedded pictures)
};

// Drone, renamed and default EXIF namespaces, IPTC location structures, a phone portrait.
std::vector<XmpFixture> XmpFixtures();

// The segments of a main packet whose extension (with the GUID given) is cut at the offsets.
std::vector<std::string> ExtendedXmpSegments(const std::string& strMainXml, const std::string& strExtensionXml,
                                             const std::string& strGuid, const std::vector<size_t>& cuts);

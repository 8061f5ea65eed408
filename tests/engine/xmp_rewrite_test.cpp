// A rewritten packet, byte for byte: photos saved by earlier versions, whose XML was read
// and written with Qt, and photos saved now must carry the same XMP for the same edit.
// Each row is a way writers lay out XMP, with what the edit made of it then.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "engine/xmp_packet.h"

using namespace std::literals;

namespace {

struct RewriteCase {
    const char* pszKind;
    std::string_view xml;
    XmpEdit edit;
    const char* pszGuid;
    std::optional<std::string_view> expected;  // nullopt: not XML the edit can read
    bool bRereads = true;                      // false: the address went out unescaped, as Qt wrote it
};

const RewriteCase kCases[] = {
        {"position and orientation as attributes",
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description rdf:about=\"\" xmlns:exif=\"http://ns.adobe.com/exif/1.0/\" xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\" exif:GPSLatitude=\"22,32.227N\" tiff:Orientation=\"6\" tiff:Make=\"Canon\"/></rdf:RDF></x:xmpmeta>"sv,
         {true, true}, "",
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description xmlns:exif=\"http://ns.adobe.com/exif/1.0/\" xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\" rdf:about=\"\" tiff:Orientation=\"1\" tiff:Make=\"Canon\"/></rdf:RDF></x:xmpmeta>"sv},
        {"position and orientation as elements",
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description rdf:about=\"\" xmlns:exif=\"http://ns.adobe.com/exif/1.0/\" xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\">\n <exif:GPSLatitude>22,32.227N</exif:GPSLatitude>\n <tiff:Orientation>8</tiff:Orientation>\n <tiff:Make>Canon</tiff:Make>\n</rdf:Description></rdf:RDF></x:xmpmeta>"sv,
         {true, true}, "",
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description xmlns:exif=\"http://ns.adobe.com/exif/1.0/\" xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\" rdf:about=\"\">\n \n <tiff:Orientation>1</tiff:Orientation>\n <tiff:Make>Canon</tiff:Make>\n</rdf:Description></rdf:RDF></x:xmpmeta>"sv},
        {"namespaces declared on the root",
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\" xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" xmlns:exif=\"http://ns.adobe.com/exif/1.0/\"><rdf:RDF><rdf:Description rdf:about=\"\" exif:GPSLatitude=\"1\"><exif:GPSLongitude>2</exif:GPSLongitude><exif:FNumber>28/10</exif:FNumber></rdf:Description></rdf:RDF></x:xmpmeta>"sv,
         {true, false}, "",
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\" xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" xmlns:exif=\"http://ns.adobe.com/exif/1.0/\"><rdf:RDF><rdf:Description rdf:about=\"\"><exif:FNumber>28/10</exif:FNumber></rdf:Description></rdf:RDF></x:xmpmeta>"sv},
        {"a prefix bound again inside",
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description xmlns:a=\"http://ns.adobe.com/exif/1.0/\" a:GPSLatitude=\"1\"><a:GPSX xmlns:a=\"http://other/\">v</a:GPSX><b:GPSAltitude xmlns:b=\"http://ns.adobe.com/exif/1.0/\">3</b:GPSAltitude></rdf:Description></rdf:RDF></x:xmpmeta>"sv,
         {true, false}, "",
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description xmlns:a=\"http://ns.adobe.com/exif/1.0/\"/></rdf:RDF></x:xmpmeta>"sv},
        {"default namespaces",
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description rdf:about=\"\"><GPSLatitude xmlns=\"http://ns.adobe.com/exif/1.0/\">1</GPSLatitude><Orientation xmlns=\"http://ns.adobe.com/tiff/1.0/\">3</Orientation><GPSNone xmlns=\"\">x</GPSNone></rdf:Description></rdf:RDF></x:xmpmeta>"sv,
         {true, true}, "",
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description rdf:about=\"\"><Orientation xmlns=\"http://ns.adobe.com/tiff/1.0/\">1</Orientation><GPSNone xmlns=\"\">x</GPSNone></rdf:Description></rdf:RDF></x:xmpmeta>"sv},
        {"structure shorthand",
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description rdf:about=\"\" xmlns:Iptc4xmpExt=\"http://iptc.org/std/Iptc4xmpExt/2008-02-29/\" xmlns:exif=\"http://ns.adobe.com/exif/1.0/\"><Iptc4xmpExt:LocationShown rdf:parseType=\"Resource\" exif:GPSLatitude=\"1\"><Iptc4xmpExt:City>Rome</Iptc4xmpExt:City></Iptc4xmpExt:LocationShown><Iptc4xmpExt:LocationCreated Iptc4xmpExt:City=\"Oslo\" exif:GPSLongitude=\"5\"/></rdf:Description></rdf:RDF></x:xmpmeta>"sv,
         {true, false}, "",
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description xmlns:Iptc4xmpExt=\"http://iptc.org/std/Iptc4xmpExt/2008-02-29/\" xmlns:exif=\"http://ns.adobe.com/exif/1.0/\" rdf:about=\"\"><Iptc4xmpExt:LocationShown rdf:parseType=\"Resource\"><Iptc4xmpExt:City>Rome</Iptc4xmpExt:City></Iptc4xmpExt:LocationShown><Iptc4xmpExt:LocationCreated Iptc4xmpExt:City=\"Oslo\"/></rdf:Description></rdf:RDF></x:xmpmeta>"sv},
        {"CDATA sections",
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\" xmlns:exif=\"http://ns.adobe.com/exif/1.0/\"><dc:title><![CDATA[a <b> & \"c\" ]]></dc:title><tiff:Orientation><![CDATA[6]]></tiff:Orientation><exif:GPSLatitude><![CDATA[1]]></exif:GPSLatitude><dc:x>pre<![CDATA[]]>post</dc:x></rdf:Description></rdf:RDF></x:xmpmeta>"sv,
         {true, true}, "",
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\" xmlns:exif=\"http://ns.adobe.com/exif/1.0/\" rdf:about=\"\"><dc:title><![CDATA[a <b> & \"c\" ]]></dc:title><tiff:Orientation><![CDATA[6]]></tiff:Orientation><dc:x>pre<![CDATA[]]>post</dc:x></rdf:Description></rdf:RDF></x:xmpmeta>"sv},
        {"entities and character references",
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\" xmlns:exif=\"http://ns.adobe.com/exif/1.0/\" exif:GPSAltitude=\"1\" dc:a=\"&lt;&gt;&amp;&quot;&apos;&#10;&#13;&#9;&#x41; tab\there\" dc:b='single \"q\"'><dc:t>&lt;x&gt; &amp; &quot;y&quot; &apos;z&apos; &#169; &#13; \r\n crlf</dc:t><tiff:Orientation>&#54;</tiff:Orientation><dc:gt>a]]&gt;b > c</dc:gt></rdf:Description></rdf:RDF></x:xmpmeta>"sv,
         {true, true}, "",
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\" xmlns:exif=\"http://ns.adobe.com/exif/1.0/\" rdf:about=\"\" dc:a=\"&lt;&gt;&amp;&quot;'&#10;&#13;&#9;A tab here\" dc:b=\"single &quot;q&quot;\"><dc:t>&lt;x&gt; &amp; &quot;y&quot; 'z' © \r \n crlf</dc:t><tiff:Orientation>1</tiff:Orientation><dc:gt>a]]&gt;b &gt; c</dc:gt></rdf:Description></rdf:RDF></x:xmpmeta>"sv},
        {"comments and instructions",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<!-- head -->\n<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><!--in--><?pi  some data ?><?bare?><?spaced ?><rdf:Description xmlns:exif=\"http://ns.adobe.com/exif/1.0/\"><exif:GPSLatitude>1<!--c-->2</exif:GPSLatitude><exif:Other>a<!--split--><?p d?>b</exif:Other></rdf:Description></rdf:RDF></x:xmpmeta>\n<!-- tail -->\n"sv,
         {true, false}, "",
         "<?xml version=\"1.0\"?><!-- head --><x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><!--in--><?pi some data ?><?bare?><?spaced ?><rdf:Description xmlns:exif=\"http://ns.adobe.com/exif/1.0/\"><exif:Other>a<!--split--><?p d?>b</exif:Other></rdf:Description></rdf:RDF></x:xmpmeta><!-- tail -->"sv},
        {"the xpacket wrapper and padding",
         "<?xpacket begin=\"﻿\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description rdf:about=\"\" xmlns:exif=\"http://ns.adobe.com/exif/1.0/\" exif:GPSLatitude=\"1\"/></rdf:RDF></x:xmpmeta>\n                                        \n<?xpacket end=\"w\"?>\0\0"sv,
         {true, false}, "",
         "<?xpacket begin=\"﻿\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?><x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description xmlns:exif=\"http://ns.adobe.com/exif/1.0/\" rdf:about=\"\"/></rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>"sv},
        {"a reference to the extension, renamed",
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description rdf:about=\"\" xmlns:xmpNote=\"http://ns.adobe.com/xmp/note/\" xmpNote:HasExtendedXMP=\"0123456789ABCDEF0123456789ABCDEF\"/><rdf:Description xmlns:xmpNote=\"http://ns.adobe.com/xmp/note/\"><xmpNote:HasExtendedXMP>0123456789ABCDEF0123456789ABCDEF</xmpNote:HasExtendedXMP></rdf:Description></rdf:RDF></x:xmpmeta>"sv,
         {false, false}, "FEDCBA9876543210FEDCBA9876543210",
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description xmlns:xmpNote=\"http://ns.adobe.com/xmp/note/\" rdf:about=\"\" xmpNote:HasExtendedXMP=\"FEDCBA9876543210FEDCBA9876543210\"/><rdf:Description xmlns:xmpNote=\"http://ns.adobe.com/xmp/note/\"><xmpNote:HasExtendedXMP>FEDCBA9876543210FEDCBA9876543210</xmpNote:HasExtendedXMP></rdf:Description></rdf:RDF></x:xmpmeta>"sv},
        {"a reference to the extension, dropped",
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description rdf:about=\"\" xmlns:xmpNote=\"http://ns.adobe.com/xmp/note/\" xmpNote:HasExtendedXMP=\"0123456789ABCDEF0123456789ABCDEF\"><xmpNote:HasExtendedXMP>0123456789ABCDEF0123456789ABCDEF</xmpNote:HasExtendedXMP></rdf:Description></rdf:RDF></x:xmpmeta>"sv,
         {false, false}, "",
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description xmlns:xmpNote=\"http://ns.adobe.com/xmp/note/\" rdf:about=\"\"/></rdf:RDF></x:xmpmeta>"sv},
        {"an extension holding the original",
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description rdf:about=\"\" xmlns:GImage=\"http://ns.google.com/photos/1.0/image/\" xmlns:GCamera=\"http://ns.google.com/photos/1.0/camera/\" GImage:Mime=\"image/jpeg\" GImage:Data=\"/9j/4AAQ\" GCamera:MotionPhoto=\"1\" GCamera:SpecialTypeID=\"p\"><GImage:Extra><rdf:Seq><rdf:li>x</rdf:li></rdf:Seq></GImage:Extra></rdf:Description></rdf:RDF></x:xmpmeta>"sv,
         {false, false}, "",
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description xmlns:GImage=\"http://ns.google.com/photos/1.0/image/\" xmlns:GCamera=\"http://ns.google.com/photos/1.0/camera/\" rdf:about=\"\" GCamera:SpecialTypeID=\"p\"/></rdf:RDF></x:xmpmeta>"sv},
        {"elements left empty",
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:exif=\"http://ns.adobe.com/exif/1.0/\"><dc:e></dc:e><dc:f/><dc:g><exif:GPSLatitude>1</exif:GPSLatitude></dc:g><dc:h>\n</dc:h><dc:i a=\"\" /></rdf:Description></rdf:RDF></x:xmpmeta>"sv,
         {true, false}, "",
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:exif=\"http://ns.adobe.com/exif/1.0/\" rdf:about=\"\"><dc:e/><dc:f/><dc:g/><dc:h>\n</dc:h><dc:i a=\"\"/></rdf:Description></rdf:RDF></x:xmpmeta>"sv},
        {"names and values beyond ASCII",
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:exif=\"http://ns.adobe.com/exif/1.0/\" dc:名前=\"写真 😀\" exif:GPSLatİtude=\"1\" exif:LATİTUDE=\"3\" exif:LATITUDE=\"4\"><dc:title><rdf:Alt><rdf:li xml:lang=\"ja\">港の朝 — é</rdf:li></rdf:Alt></dc:title></rdf:Description></rdf:RDF></x:xmpmeta>"sv,
         {true, false}, "",
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:exif=\"http://ns.adobe.com/exif/1.0/\" rdf:about=\"\" dc:名前=\"写真 😀\" exif:LATİTUDE=\"3\"><dc:title><rdf:Alt><rdf:li xml:lang=\"ja\">港の朝 — é</rdf:li></rdf:Alt></dc:title></rdf:Description></rdf:RDF></x:xmpmeta>"sv},
        {"attribute layout and quotes",
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description   rdf:about=''  xmlns:dc='http://purl.org/dc/elements/1.1/' xmlns:exif=\"http://ns.adobe.com/exif/1.0/\" dc:a='line1\nline2\r\nline3\ttab'\n\texif:GPSLatitude = '1' ></rdf:Description ></rdf:RDF></x:xmpmeta>"sv,
         {true, false}, "",
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:exif=\"http://ns.adobe.com/exif/1.0/\" rdf:about=\"\" dc:a=\"line1 line2 line3 tab\"/></rdf:RDF></x:xmpmeta>"sv},
        {"a namespace address with a reference",
         "<a xmlns:q=\"http://x/?a=1&amp;b=2\" xmlns:exif=\"http://ns.adobe.com/exif/1.0/\" exif:GPSLatitude=\"1\" q:v=\"1\"/>"sv,
         {true, false}, "",
         "<a xmlns:q=\"http://x/?a=1&b=2\" xmlns:exif=\"http://ns.adobe.com/exif/1.0/\" q:v=\"1\"/>"sv, false},
        {"a DTD with an entity",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE a [\n<!ENTITY e \"ent &amp; val\">\n<!-- dtd comment -->\n<!ATTLIST a def CDATA \"dflt\">\n]>\n<a xmlns:exif=\"http://ns.adobe.com/exif/1.0/\" exif:GPSLatitude=\"1\">&e;<b>&e;</b></a>"sv,
         {true, false}, "",
         "<?xml version=\"1.0\"?><!-- dtd comment -->\n<!DOCTYPE a [\n<!ENTITY e \"ent &amp; val\">\n<!-- dtd comment -->\n<!ATTLIST a def CDATA \"dflt\">\n]><a xmlns:exif=\"http://ns.adobe.com/exif/1.0/\" def=\"dflt\">ent &amp; val<b>ent &amp; val</b></a>"sv},
        {"XML 1.1",
         "<?xml version=\"1.1\"?><a xmlns:exif=\"http://ns.adobe.com/exif/1.0/\" exif:GPSLatitude=\"1\"/>"sv,
         {true, false}, "",
         std::nullopt},
        {"cut short",
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF exif:GPSLatitude=\"22.5371234\""sv,
         {true, false}, "",
         std::nullopt},
        {"an undeclared prefix",
         "<a><b:c/></a>"sv,
         {true, false}, "",
         std::nullopt},
};

}  // namespace

TEST(XmpRewrite, EachLayoutComesOutAsItAlwaysDid)
{
    for (const RewriteCase& row : kCases) {
        SCOPED_TRACE(row.pszKind);
        const std::string strXml(row.xml);
        const std::optional<std::string> out = EditXmp(strXml, row.edit, row.pszGuid);
        ASSERT_EQ(out.has_value(), row.expected.has_value());
        if (!out)
            continue;
        EXPECT_EQ(*out, *row.expected);
        // What is left reads again, with nothing more to take out.
        if (row.bRereads) {
            EXPECT_EQ(XmpNeedsEdit(*out, row.edit), std::optional<bool>(false)) << *out;
        }
    }
}

// The GUID is the MD5 of the extension; the lengths around 56 and 64 bytes are where the
// padding takes a second block.
TEST(XmpRewrite, AnExtensionsGuidIsItsMd5)
{
    const struct {
        std::string strBytes;
        const char* pszMd5;
    } cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
        {std::string(55, 'x'), "04364420E25C512FD958A70738AA8F72"},
        {std::string(56, 'x'), "668A72D5BA17F08E62DABCAFAD6DB14B"},
        {std::string(63, 'x'), "7DC2CA208106A2F703567BDFF99D8981"},
        {std::string(64, 'x'), "C1BB4F81D892B2D57947682AEB252456"},
        {std::string(65, 'x'), "1BC932052302D074BDEC39795FE00CF6"},
        {std::string(120, 'x'), "FB98667F98096DE92620B64F46E1C5B5"},
    };
    for (const auto& row : cases)
        EXPECT_EQ(XmpExtensionGuid(row.strBytes), row.pszMd5) << row.strBytes.size() << " bytes";
}

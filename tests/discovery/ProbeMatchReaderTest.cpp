#include "discovery/ProbeMatchReader.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace ferrow {
namespace {

const Ipv4Address kSource = Ipv4Address::FromText("192.168.1.64");

// What a camera at 192.168.1.64 sends back: SOAP 1.2, prefixes everywhere, a header full of
// addressing, an IPv6 address beside the IPv4 one and scopes of every kind.
const std::string kTypicalReply =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://www.w3.org/2003/05/soap-envelope\" "
    "xmlns:wsa=\"http://schemas.xmlsoap.org/ws/2004/08/addressing\" "
    "xmlns:d=\"http://schemas.xmlsoap.org/ws/2005/04/discovery\" "
    "xmlns:dn=\"http://www.onvif.org/ver10/network/wsdl\" "
    "xmlns:tds=\"http://www.onvif.org/ver10/device/wsdl\">"
    "<SOAP-ENV:Header>"
    "<wsa:MessageID>urn:uuid:6a2b4c1e-0f3d-4e5a-9b7c-1d2e3f4a5b6c</wsa:MessageID>"
    "<wsa:RelatesTo>urn:uuid:0b9e8d7c-6f5e-4d3c-8b2a-19f8e7d6c5b4</wsa:RelatesTo>"
    "<wsa:To SOAP-ENV:mustUnderstand=\"true\">"
    "http://schemas.xmlsoap.org/ws/2004/08/addressing/role/anonymous</wsa:To>"
    "<wsa:Action SOAP-ENV:mustUnderstand=\"true\">"
    "http://schemas.xmlsoap.org/ws/2005/04/discovery/ProbeMatches</wsa:Action>"
    "<d:AppSequence SOAP-ENV:mustUnderstand=\"true\" MessageNumber=\"7\" InstanceId=\"3\"/>"
    "</SOAP-ENV:Header>\r\n"
    "<SOAP-ENV:Body><d:ProbeMatches><d:ProbeMatch>"
    "<wsa:EndpointReference><wsa:Address>urn:uuid:4d1f0c2a-58b3-11ee-8c99-0242ac120002"
    "</wsa:Address></wsa:EndpointReference>"
    "<d:Types>dn:NetworkVideoTransmitter tds:Device</d:Types>\r\n"
    "<d:Scopes>onvif://www.onvif.org/type/video_encoder onvif://www.onvif.org/Profile/Streaming "
    "onvif://www.onvif.org/MacAddress/00:1a:2b:3c:4d:5e "
    "onvif://www.onvif.org/hardware/DS-7608NI-K2 onvif://www.onvif.org/location/city/hangzhou "
    "onvif://www.onvif.org/name/HIKVISION%20NVR</d:Scopes>\r\n"
    "<d:XAddrs>http://192.168.1.64/onvif/device_service "
    "http://[fe80::a00:27ff:fe4e:66a1]/onvif/device_service</d:XAddrs>"
    "<d:MetadataVersion>10</d:MetadataVersion>"
    "</d:ProbeMatch></d:ProbeMatches></SOAP-ENV:Body></SOAP-ENV:Envelope>\r\n";

const OnvifDevice kTypicalDevice{
    {u"HIKVISION NVR", u"DS-7608NI-K2", u"192.168.1.64", u"00:1a:2b:3c:4d:5e", u"80"}, u"http"};

// A SOAP 1.2 ProbeMatches with the prefixes most devices use around matches.
std::string Envelope(const std::string& matches) {
    return "<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\" "
           "xmlns:d=\"http://schemas.xmlsoap.org/ws/2005/04/discovery\"><s:Body>"
           "<d:ProbeMatches>" +
           matches + "</d:ProbeMatches></s:Body></s:Envelope>";
}

std::string Match(const std::string& xaddrs, const std::string& scopes) {
    return "<d:ProbeMatch><d:Scopes>" + scopes + "</d:Scopes><d:XAddrs>" + xaddrs +
           "</d:XAddrs></d:ProbeMatch>";
}

// The one device a ProbeMatches with one match holds; a device with IP "(none)" otherwise.
OnvifDevice ReadOne(const std::string& xaddrs, const std::string& scopes = "") {
    const auto devices = ReadProbeMatches(Envelope(Match(xaddrs, scopes)), kSource);
    if (devices.size() != 1) {
        return {{u"", u"", u"(none)", u"", u""}, u""};
    }
    return devices.front();
}

std::u16string ModelOf(const std::string& hardwareScopeRest) {
    return ReadOne("", "onvif://www.onvif.org/hardware/" + hardwareScopeRest).record.Model;
}

TEST(ProbeMatchReaderTest, ReadsATypicalReply) {
    EXPECT_EQ(ReadProbeMatches(kTypicalReply, kSource), std::vector{kTypicalDevice});
    EXPECT_EQ(ReadProbeMatches("\xEF\xBB\xBF" + kTypicalReply, kSource),
              std::vector{kTypicalDevice})
        << "after a byte order mark";
}

TEST(ProbeMatchReaderTest, EnvelopeVersionAndPrefixesDoNotMatter) {
    const std::string match =
        "<ProbeMatch><Scopes>onvif://www.onvif.org/hardware/M1</Scopes>"
        "<XAddrs>http://192.168.1.64:8000/onvif/device_service</XAddrs></ProbeMatch>";
    const std::vector<std::string> replies = {
        // SOAP 1.1, discovery elements in a default namespace
        "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
        "<ProbeMatches xmlns=\"http://schemas.xmlsoap.org/ws/2005/04/discovery\">" +
            match + "</ProbeMatches></soap:Body></soap:Envelope>",
        // everything in default namespaces, the envelope's redeclared on the body
        "<Envelope xmlns=\"http://www.w3.org/2003/05/soap-envelope\"><Header/>"
        "<Body xmlns=\"http://www.w3.org/2003/05/soap-envelope\">"
        "<ProbeMatches xmlns=\"http://schemas.xmlsoap.org/ws/2005/04/discovery\">" +
            match + "</ProbeMatches></Body></Envelope>",
        // odd prefixes on every element
        "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\" "
        "xmlns:wsdd=\"http://schemas.xmlsoap.org/ws/2005/04/discovery\"><env:Body>"
        "<wsdd:ProbeMatches><wsdd:ProbeMatch><wsdd:Scopes>onvif://www.onvif.org/hardware/M1"
        "</wsdd:Scopes><wsdd:XAddrs>http://192.168.1.64:8000/onvif/device_service</wsdd:XAddrs>"
        "</wsdd:ProbeMatch></wsdd:ProbeMatches></env:Body></env:Envelope>",
    };
    const OnvifDevice expected{{u"", u"M1", u"192.168.1.64", u"", u"8000"}, u"http"};
    for (const std::string& reply : replies) {
        EXPECT_EQ(ReadProbeMatches(reply, kSource), std::vector{expected}) << reply;
    }
}

TEST(ProbeMatchReaderTest, EveryProbeMatchBecomesADeviceInOrder) {
    const auto two = ReadProbeMatches(
        Envelope(Match("http://192.168.1.70/onvif", "onvif://www.onvif.org/hardware/A") +
                 "<d:Other><d:ProbeMatch/></d:Other>" +
                 Match("https://192.168.1.71/onvif", "onvif://www.onvif.org/hardware/B")),
        kSource);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0], (OnvifDevice{{u"", u"A", u"192.168.1.70", u"", u"80"}, u"http"}));
    EXPECT_EQ(two[1], (OnvifDevice{{u"", u"B", u"192.168.1.71", u"", u"443"}, u"https"}));

    // A datagram near the largest holds thousands; every one is read.
    std::string many;
    while (many.size() < 60000) {
        many += "<d:ProbeMatch/>";
    }
    const auto devices = ReadProbeMatches(Envelope(many), kSource);
    ASSERT_EQ(devices.size(), many.size() / 15);
    EXPECT_EQ(devices.back(), (OnvifDevice{{u"", u"", u"192.168.1.64", u"", u"80"}, u"http"}));
}

TEST(ProbeMatchReaderTest, AddressOnTheSourceIsTakenElseTheFirstUsable) {
    EXPECT_EQ(ReadOne("http://10.0.0.5/a https://192.168.1.64:8443/b http://192.168.1.64/c"),
              (OnvifDevice{{u"", u"", u"192.168.1.64", u"", u"8443"}, u"https"}));
    EXPECT_EQ(ReadOne("http://[::1]/a http://10.0.0.5:81/b http://10.0.0.6/c"),
              (OnvifDevice{{u"", u"", u"10.0.0.5", u"", u"81"}, u"http"}));
    // Any whitespace separates the addresses.
    EXPECT_EQ(ReadOne("\n\t http://camera.local/\r\n\thttp://10.0.0.7/x \n").record.IP,
              u"10.0.0.7");
}

TEST(ProbeMatchReaderTest, PortIsTheUrlsOwnElseTheSchemes) {
    struct Case {
        std::string xaddrs;
        std::u16string port, scheme;
    };
    const Case cases[] = {
        {"http://192.168.1.64/onvif/device_service", u"80", u"http"},
        {"https://192.168.1.64/onvif/device_service", u"443", u"https"},
        {"HTTPS://192.168.1.64:8443/onvif", u"8443", u"https"},
        {"Http://192.168.1.64:8080", u"8080", u"http"},
        {"http://192.168.1.64:08080?x=1", u"8080", u"http"},
        {"http://192.168.1.64:65535#top", u"65535", u"http"},
        {"https://192.168.1.64:/onvif", u"443", u"https"},
    };
    for (const Case& portCase : cases) {
        EXPECT_EQ(ReadOne(portCase.xaddrs),
                  (OnvifDevice{{u"", u"", u"192.168.1.64", u"", portCase.port}, portCase.scheme}))
            << portCase.xaddrs;
    }
}

TEST(ProbeMatchReaderTest, AddressesThatAreNoPlainIpv4HttpUrlAreNeverTaken) {
    // Each of these alone leaves the source and port 80; before a usable one, that one wins.
    const std::string unusable[] = {
        "http://[fe80::1]/onvif",
        "http://[::ffff:10.0.0.9]:8080/",
        "http://camera.local/onvif",
        "http://10.0.0.9.nip.io/",
        "http://admin:secret@10.0.0.9/",
        "http://admin@10.0.0.9:8080/",
        "http://10.0.0.9:80@evil.example/",
        "javascript:alert(1)//10.0.0.9/",
        "ftp://10.0.0.9/",
        "http:10.0.0.9/",
        "httpx://10.0.0.9/",
        "http://169.254.10.9/onvif",
        "http://127.0.0.1/",
        "http://0.0.0.0/",
        "http://239.255.255.250/",
        "http://255.255.255.255/",
        "http://10.0.0.9:0/",
        "http://10.0.0.9:99999/",
        "http://10.0.0.9:65536/",
        "http://10.0.0.9:abc/",
        "http://10.0.0.9:-80/",
        "http://10.0.0.9:80:81/",
        "http://010.0.0.9/",
        "http://10.0.0.256/",
        "http://10.0.0/",
        "http://10.0.0.9.1/",
        "http://10.0.0.9\\@evil/",
        "http://%31%30.0.0.9/",
        "http://１０.0.0.9/",
    };
    const OnvifDevice fallback{{u"", u"", u"192.168.1.64", u"", u"80"}, u"http"};
    const OnvifDevice usable{{u"", u"", u"10.1.1.1", u"", u"8000"}, u"http"};
    for (const std::string& url : unusable) {
        EXPECT_EQ(ReadOne(url), fallback) << url;
        EXPECT_EQ(ReadOne(url + " http://10.1.1.1:8000/"), usable) << url;
    }
    EXPECT_EQ(ReadOne(""), fallback);
}

TEST(ProbeMatchReaderTest, ScopesGiveMakerModelAndMac) {
    EXPECT_EQ(ReadOne("",
                      "onvif://www.onvif.org/name/Maker onvif://www.onvif.org/hardware/M-1 "
                      "onvif://www.onvif.org/hardware/M-2 onvif://www.onvif.org/name/Other "
                      "onvif://www.onvif.org/MacAddress/00%3A1A onvif://www.onvif.org/MacAddress/x")
                  .record,
              (DeviceRecord{u"Maker", u"M-1", u"192.168.1.64", u"00%3A1A", u"80"}));
    // Prefixes are matched as written, whole; a bare prefix leaves its field empty.
    EXPECT_EQ(ReadOne("", "ONVIF://www.onvif.org/name/A onvif://www.onvif.org/Hardware/B "
                          "onvif://www.onvif.org/namex onvif://www.onvif.org/hardware "
                          "xonvif://www.onvif.org/name/C onvif://www.onvif.org/macaddress/D "
                          "onvif://www.onvif.org/name/")
                  .record,
              (DeviceRecord{u"", u"", u"192.168.1.64", u"", u"80"}));
}

TEST(ProbeMatchReaderTest, MakerAndModelArePercentDecodedAsUtf8) {
    EXPECT_EQ(ModelOf("NVR%20Pro%2F8"), u"NVR Pro/8");
    EXPECT_EQ(ModelOf("M%c3%bcller%E6%9D%B1%E8%8A%9D%F0%9F%93%B7"),
              u"Müller\u6771\u829d\U0001F4F7");
    EXPECT_EQ(ModelOf("Café%20Cam"), u"Café Cam") << "text as it stands beside escapes";
    EXPECT_EQ(ModelOf("%00%1B%0A"), std::u16string(u"\0\x1B\n", 3));
    // A '%' that starts no escape stays, and the escapes around it are decoded.
    EXPECT_EQ(ModelOf("100%25%zz%4"), u"100%%zz%4");
    EXPECT_EQ(ModelOf("%%41%G1%"), u"%A%G1%");
    // Bytes that are not UTF-8 leave the whole text as it stood.
    EXPECT_EQ(ModelOf("A%20B%FF"), u"A%20B%FF");
    EXPECT_EQ(ModelOf("%C3%20%BC"), u"%C3%20%BC");
    EXPECT_EQ(ModelOf("%C3ü%BC"), u"%C3ü%BC") << "an escape cannot finish a character";
    EXPECT_EQ(ModelOf("%ED%A0%80"), u"%ED%A0%80");
    EXPECT_EQ(ReadOne("", "onvif://www.onvif.org/name/Gro%C3%9Fe onvif://www.onvif.org/hardware/%")
                  .record.Manufacture,
              u"Große");
}

TEST(ProbeMatchReaderTest, ElementsMissingOrEmptyLeaveTheirFieldsEmpty) {
    const OnvifDevice bare{{u"", u"", u"192.168.1.64", u"", u"80"}, u"http"};
    EXPECT_EQ(ReadProbeMatches(Envelope("<d:ProbeMatch/>"), kSource), std::vector{bare});
    EXPECT_EQ(ReadProbeMatches(Envelope("<d:ProbeMatch><d:Scopes/><d:XAddrs></d:XAddrs>"
                                        "<d:Types>dn:NetworkVideoTransmitter</d:Types>"
                                        "</d:ProbeMatch>"),
                               kSource),
              std::vector{bare});
    // Text inside a child element is not the element's own.
    EXPECT_EQ(ReadProbeMatches(Envelope("<d:ProbeMatch><d:XAddrs><x>http://10.0.0.9/</x>"
                                        "</d:XAddrs></d:ProbeMatch>"),
                               kSource),
              std::vector{bare});
    EXPECT_EQ(ReadOne("", "\n onvif://www.onvif.org/hardware/M\n").record.Model, u"M");
}

TEST(ProbeMatchReaderTest, TextComesAsTheXmlCarriesIt) {
    // References resolved, CDATA verbatim, control and format characters kept: the display
    // deals with those. Bytes that are not UTF-8 become U+FFFD.
    EXPECT_EQ(ModelOf("A&amp;B&#x202E;&#x7F;<![CDATA[<x>]]>"), u"A&B\u202E\x7F<x>");
    EXPECT_EQ(ModelOf("\x1B[2J\xE2\x80\xAE"), u"\x1B[2J\u202E");
    EXPECT_EQ(ModelOf("N\xFFV\xC3R"), u"N\uFFFDV\uFFFDR");
    EXPECT_EQ(ModelOf("\xC3%A9"), u"\uFFFD%A9")
        << "decoded, U+FFFD and the escape make no other character";
}

TEST(ProbeMatchReaderTest, WhatIsNoProbeMatchesGivesNothing) {
    const std::string discoveryNamespaces =
        "xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\" "
        "xmlns:d=\"http://schemas.xmlsoap.org/ws/2005/04/discovery\"";
    const std::string match = Match("http://10.0.0.9/", "onvif://www.onvif.org/hardware/M");
    std::string cutByNul = Envelope(match);
    cutByNul[cutByNul.size() / 2] = '\0';
    const std::string nothing[] = {
        "",
        "garbage \x01\xFF",
        "<s:Envelope " + discoveryNamespaces +
            "><s:Body><d:Probe><d:Types>dn:NetworkVideoTransmitter</d:Types></d:Probe>"
            "</s:Body></s:Envelope>",
        "<s:Envelope " + discoveryNamespaces + "><s:Body><d:Hello>" +
            match.substr(14, match.size() - 14 - 15) + "</d:Hello></s:Body></s:Envelope>",
        Envelope(""),
        Envelope("<d:ProbeMatchX/>"),
        "<d:ProbeMatches " + discoveryNamespaces + ">" + match + "</d:ProbeMatches>",
        "<s:Envelope " + discoveryNamespaces + "><s:Header><d:ProbeMatches>" + match +
            "</d:ProbeMatches></s:Header><s:Body/></s:Envelope>",
        "<s:Envelope " + discoveryNamespaces + "><s:Body><x><d:ProbeMatches>" + match +
            "</d:ProbeMatches></x></s:Body></s:Envelope>",
        "<s:Envelope " + discoveryNamespaces + "><d:ProbeMatches>" + match +
            "</d:ProbeMatches></s:Envelope>",
        "<s:Root " + discoveryNamespaces + "><s:Body><d:ProbeMatches>" + match +
            "</d:ProbeMatches></s:Body></s:Root>",
        Envelope(match).substr(0, 200),
        Envelope(match) + "<s:Envelope/>",
        cutByNul,
    };
    for (const std::string& datagram : nothing) {
        EXPECT_TRUE(ReadProbeMatches(datagram, kSource).empty()) << datagram;
    }
    // Whatever follows a NUL is not read.
    EXPECT_EQ(ReadProbeMatches(Envelope(match) + std::string(1, '\0') + "<garbage", kSource).size(),
              1u);
}

} // namespace
} // namespace ferrow

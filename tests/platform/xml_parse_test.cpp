// Parsing bytes and text, the refusal of DTDs, the library's messages in failures, and reading
// names, children, texts and attributes.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "HostSystem.h"
#include "UnderWine.h"
#include "XmlTestSupport.h"

namespace {

using platform::XmlDocument;
using platform::XmlError;
using xmltest::Utf16;
using xmltest::Utf8;

// The message of the XmlError that fn raises; fails the test when fn raises nothing.
template <typename Fn>
std::string ErrorOf(Fn&& fn) {
  // The result of fn is dropped. An exception of another type is not caught here and fails the
  // test by itself.
  try {
    fn();
  } catch (const XmlError& error) {
    return error.what();
  }
  // ADD_FAILURE does not leave the function, so the caller goes on with an empty message.
  ADD_FAILURE() << "no XmlError raised";
  return {};
}

// Writes each UTF-16 unit low byte first, so U+0416 becomes 16 04. Surrogate pairs pass through as
// two units, and no byte order mark is added; a caller that needs one puts FF FE in front.
std::string Utf16LeBytes(std::u16string_view text) {
  std::string bytes;
  for (char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

struct EncodingCase {
  const char* label;
  std::string bytes;
};
// GoogleTest finds this by argument-dependent lookup and prints the label instead of the raw
// bytes.
void PrintTo(const EncodingCase& c, std::ostream* out) { *out << c.label; }

// Every case spells <a t="Жx">Жx</a>; only the encoding of the bytes differs.
class ParseBytesEncoding : public testing::TestWithParam<EncodingCase> {};

// The text and the attribute are both checked, since each holds the same two characters in the
// encoding of the case.
TEST_P(ParseBytesEncoding, TakesTheEncodingFromTheDocument) {
  XmlDocument doc = XmlDocument::ParseBytes(GetParam().bytes);
  platform::XmlElement root = doc.DocumentElement();
  EXPECT_EQ(root.SingleText(), u"\u0416x");
  EXPECT_EQ(root.Attribute(u"t"), u"\u0416x");
}

// The letter U+0416 is D0 96 in UTF-8, C6 in windows-1251 and 16 04 in little-endian UTF-16. The x
// after it is no hex digit, so it ends the escape before it in the literals.
INSTANTIATE_TEST_SUITE_P(
    Xml, ParseBytesEncoding,
    testing::Values(
        EncodingCase{"Utf8WithoutDeclaration", "<a t=\"\xD0\x96x\">\xD0\x96x</a>"},
        EncodingCase{"Utf8ByteOrderMark", "\xEF\xBB\xBF<a t=\"\xD0\x96x\">\xD0\x96x</a>"},
        EncodingCase{"Windows1251Declaration",
                     "<?xml version=\"1.0\" encoding=\"windows-1251\"?><a t=\"\xC6x\">\xC6x</a>"},
        EncodingCase{"Utf16LittleEndianWithMark",
                     "\xFF\xFE" + Utf16LeBytes(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>"
                                               u"<a t=\"\u0416x\">\u0416x</a>")}),
    [](const testing::TestParamInfo<EncodingCase>& p) { return p.param.label; });

// Without a declaration or a mark the bytes count as UTF-8. There C6 opens a two-byte sequence,
// but the next byte is the < of the end tag and not a continuation byte.
TEST(XmlParse, BytesThatBreakTheirDeclaredEncodingFailWithTheLibrarysMessage) {
  std::string message = ErrorOf([] { XmlDocument::ParseBytes("<a>\xC6</a>"); });
  EXPECT_TRUE(xmltest::MentionsOnLibxml2(message, "UTF-8")) << message;
}

TEST(XmlParse, TextIgnoresTheEncodingItsDeclarationNames) {
  // The text is already decoded, so obeying windows-1251 would misread its units as single bytes;
  // both non-ASCII characters must come out as they went in.
  XmlDocument doc = XmlDocument::ParseText(
      u"<?xml version=\"1.0\" encoding=\"windows-1251\"?><a>\u0416 \u20AC</a>");
  EXPECT_EQ(doc.DocumentElement().SingleText(), u"\u0416 \u20AC");
}

TEST(XmlParse, MalformedInputFailsWithTheLibrarysOwnMessage) {
  // Each message names what the parser found, not a generic fallback of ours.
  const struct {
    // The inputs are pure ASCII, so the bytes and their UTF-16 form spell the same document and
    // one expected part serves both entry points.
    std::string bytes;
    const char* libxml2Part;
  } cases[] = {
      {"<a><b></a>", "mismatch"},
      {"<a>", "end of data"},
      {"not xml", "Start tag expected"},
      {"<a>&undeclared;</a>", "undeclared"},
      {"", "empty"},
  };
  for (const auto& c : cases) {
    std::string fromBytes = ErrorOf([&] { XmlDocument::ParseBytes(c.bytes); });
    std::string fromText = ErrorOf([&] { XmlDocument::ParseText(Utf16(c.bytes)); });
    EXPECT_TRUE(xmltest::MentionsOnLibxml2(fromBytes, c.libxml2Part)) << fromBytes;
    EXPECT_TRUE(xmltest::MentionsOnLibxml2(fromText, c.libxml2Part)) << fromText;
  }
}

// The host's answer is parsed from its UTF-8 bytes; that must read exactly as the decoded text
// did, for bytes that are not UTF-8 and declarations that name another encoding too.
TEST(XmlParse, Utf8BytesReadAsTheirDecodedText) {
  // An entry with zero bytes is built with an explicit length, because a string made from a plain
  // literal ends at the first zero. The lengths count bytes: seven UTF-16 units make 14, four
  // UCS-4 units make 16, and <a/>, a zero and <b/> make 9.
  const std::string cases[] = {
      "<a t=\"\xD0\x96x\">\xF0\x9F\x98\x80</a>",
      "\xEF\xBB\xBF<a>bom</a>",
      "\xEF\xBB\xBF\xEF\xBB\xBF<a>two marks</a>",
      "<?xml version=\"1.0\" encoding=\"windows-1251\"?><a>\xD0\x96</a>",
      "<?xml version=\"1.0\" encoding=\"UTF-16\"?><a/>",
      "<?xml version=\"1.0\" encoding=\"no-such\"?><a/>",
      "<a>\xC6 stray \xED\xA0\x80 surrogate</a>",
      "<a>\xC6</b>",
      // Every kind of ill-formed sequence in every place a document holds text.
      "<a t=\"\xC0\xAF\"/>",
      "<a><!-- \xED\xBF\xBF --></a>",
      "<a><?p \xF5\x80\x80\x80?></a>",
      "<a><![CDATA[\xE2\x82]]></a>",
      "<a\xC3\x28/>",
      "<a>\x80\xBF</a>",
      "<a>\xF4\x90\x80\x80 \xF0\x80\x80\xAF</a>",
      "<a>\xFF\xFE</a>",
      "<?xml version=\"1.0\" encoding=\"\xE9\"?><a/>",
      "<a>&#0;</a>",
      // Bytes a parser would take for another encoding by their first four: EBCDIC, and the
      // UTF-16 and UCS-4 forms of "<?" and "<".
      "\x4C\x6F\xA7\x94\x93\x40\xA5\x85\x99\xA2\x89\x96\x95\x7E\x7F\xF1\x4B\xF0\x7F\x6F\x6E"
      "\x4C\x81\x6E\xA7\x4C\x61\x81\x6E",
      std::string("<\0?\0x\0m\0l\0 \0v\0", 14),
      std::string("\0\0\0<\0\0\0a\0\0\0/\0\0\0>", 16),
      "\xFE\xFF<a/>",
      "\xFF\xFE<a/>",
      std::string("<a/>\0<b/>", 9),
      "<p:a/>",
      "",
  };
  for (const std::string& bytes : cases) {
    std::string viaText;
    std::string direct;
    // A failure becomes a text that starts with "error: ", which no serialised document does. So
    // the two ways agree only if both give the same document or both fail with the same message.
    try {
      viaText = XmlDocument::ParseText(platform::Utf8ToUtf16(bytes)).ToUtf8();
    } catch (const XmlError& error) {
      viaText = std::string("error: ") + error.what();
    }
    try {
      direct = XmlDocument::ParseUtf8(bytes).ToUtf8();
    } catch (const XmlError& error) {
      direct = std::string("error: ") + error.what();
    }
    // Prints the input bytes, as the table has no labels to tell the entries apart.
    EXPECT_EQ(direct, viaText) << bytes;
  }
}

TEST(XmlParse, ANulCharacterIsNotWellFormed) {
  // The lengths take in the zero character: four units of <a/> and one zero make 5, and the three,
  // one and four bytes of the second input make 8.
  EXPECT_THROW(XmlDocument::ParseText(std::u16string(u"<a/>\0", 5)), XmlError);
  EXPECT_THROW(XmlDocument::ParseUtf8(std::string("<a>\0</a>", 8)), XmlError);
}

// Well-formed XML that breaks the namespace rules is refused as not well-formed.
TEST(XmlParse, NamespaceErrorsAreNotWellFormed) {
  // wine's MSXML reads an undeclared prefix (see the README's "Windows DLL").
  if (testsupport::UnderWine()) GTEST_SKIP() << "wine's MSXML reads these documents";
  // In turn: an undeclared prefix on an element, the same on an attribute, xmlns itself declared
  // as a prefix, and two prefixes bound to one namespace, which makes p:x and q:x the same
  // attribute twice.
  for (const char* text : {"<p:a/>", "<a p:x=\"1\"/>", "<a xmlns:xmlns=\"urn:x\"/>",
                           "<a xmlns:p=\"urn:a\" xmlns:q=\"urn:a\" p:x=\"1\" q:x=\"2\"/>"}) {
    EXPECT_THROW(XmlDocument::ParseText(Utf16(text)), XmlError) << text;
    EXPECT_THROW(XmlDocument::ParseBytes(text), XmlError) << text;
  }
  // The counterpart that must parse: an attribute without a prefix is in no namespace, so x and
  // p:x are different attributes.
  EXPECT_NO_THROW(XmlDocument::ParseText(u"<p:a xmlns:p=\"urn:a\" p:x=\"1\" x=\"2\"/>"));
}

TEST(XmlParse, ADocumentWithoutElementHasNoDocumentElement) {
  // The whole chain is under test, so the error may come from the parse or from the request for
  // the element.
  EXPECT_THROW(XmlDocument::ParseBytes("<?xml version=\"1.0\"?>").DocumentElement(), XmlError);
}

// A file whose text must never reach a parsed document.
class SecretFile : public testing::Test {
 protected:
  // Writes the marker to a real, readable file, so that a parser that did follow the reference
  // would have something to bring in.
  void SetUp() override {
    path_ = testing::TempDir() + "zolodlv_xml_secret.txt";
    std::FILE* file = std::fopen(path_.c_str(), "wb");
    // Stops before the writes below would use a null file. TearDown still runs then, and removing
    // a file that does not exist does no harm.
    ASSERT_NE(file, nullptr);
    std::fputs("SECRET-MARKER", file);
    std::fclose(file);
  }
  void TearDown() override { std::remove(path_.c_str()); }
  std::string path_;
};

TEST_F(SecretFile, ExternalEntitiesAndDtdsAreRefused) {
  // The entity points at the marker file, and its reference in the content would pull the marker
  // into the document if it were expanded.
  const std::string external =
      "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY x SYSTEM \"file://" + path_ + "\">]><a>&x;</a>";
  // Here the file is named as the external DTD subset, which a parser may load without any entity
  // reference in the content.
  const std::string externalDtd = "<!DOCTYPE a SYSTEM \"file://" + path_ + "\"><a/>";
  // Each level repeats the one below 16 times, starting from 16 characters, so a6 stands for 16^7
  // = 268,435,456 characters. The four references in the content would expand to 1,073,741,824.
  const std::string bomb =
      "<!DOCTYPE a [<!ENTITY a0 \"xxxxxxxxxxxxxxxx\">"
      "<!ENTITY a1 \"&a0;&a0;&a0;&a0;&a0;&a0;&a0;&a0;&a0;&a0;&a0;&a0;&a0;&a0;&a0;&a0;\">"
      "<!ENTITY a2 \"&a1;&a1;&a1;&a1;&a1;&a1;&a1;&a1;&a1;&a1;&a1;&a1;&a1;&a1;&a1;&a1;\">"
      "<!ENTITY a3 \"&a2;&a2;&a2;&a2;&a2;&a2;&a2;&a2;&a2;&a2;&a2;&a2;&a2;&a2;&a2;&a2;\">"
      "<!ENTITY a4 \"&a3;&a3;&a3;&a3;&a3;&a3;&a3;&a3;&a3;&a3;&a3;&a3;&a3;&a3;&a3;&a3;\">"
      "<!ENTITY a5 \"&a4;&a4;&a4;&a4;&a4;&a4;&a4;&a4;&a4;&a4;&a4;&a4;&a4;&a4;&a4;&a4;\">"
      "<!ENTITY a6 \"&a5;&a5;&a5;&a5;&a5;&a5;&a5;&a5;&a5;&a5;&a5;&a5;&a5;&a5;&a5;&a5;\">]>"
      "<a>&a6;&a6;&a6;&a6;</a>";
  // Names no file and declares no entity, so it shows that a DTD is refused for being there at all
  // and not for what it contains.
  const std::string internalOnly = "<!DOCTYPE a [<!ELEMENT a ANY>]><a/>";
  for (const std::string& doc : {external, externalDtd, bomb, internalOnly}) {
    // Cut to 60 characters, since the bomb would flood the output of a failure.
    SCOPED_TRACE(doc.substr(0, 60));
    std::string fromBytes = ErrorOf([&] { XmlDocument::ParseBytes(doc); });
    std::string fromText = ErrorOf([&] { XmlDocument::ParseText(Utf16(doc)); });
    std::string fromUtf8 = ErrorOf([&] { XmlDocument::ParseUtf8(doc); });
    // The refusal has to name the DTD in the messages of all three entry points, and none of them
    // may quote the file.
    for (const std::string& message : {fromBytes, fromText, fromUtf8}) {
      EXPECT_NE(message.find("DTD"), std::string::npos) << message;
      EXPECT_EQ(message.find("SECRET-MARKER"), std::string::npos);
    }
  }
}

// The element is markup for one URL element, which the test wraps in a root of its own.
struct SingleTextCase {
  const char* label;
  const char* element;
  const char16_t* text;  // nullptr: the element does not hold a single text
};
void PrintTo(const SingleTextCase& c, std::ostream* out) { *out << c.label; }

class SingleText : public testing::TestWithParam<SingleTextCase> {};

TEST_P(SingleText, AcceptsOneTextOrNothing) {
  // The document and its root are temporaries that end with this statement; the element alone is
  // used from here on.
  platform::XmlElement url =
      XmlDocument::ParseText(Utf16(std::string("<r>") + GetParam().element + "</r>"))
          .DocumentElement()
          .FirstChildElement(u"URL")
          .value();
  // A refusal must name the element, so that the reader of the message knows which one held the
  // wrong content.
  if (GetParam().text == nullptr) {
    std::string message = ErrorOf([&] { url.SingleText(); });
    EXPECT_NE(message.find("URL"), std::string::npos) << message;
  } else {
    EXPECT_EQ(url.SingleText(), GetParam().text);
  }
}

// Character data alone and text with references count as one text, so a&amp;b&#x41;&lt; reads as
// a&bA<. Text next to a CDATA section is refused, though both parts are only characters, and so is
// text split by a comment. No content at all reads as an empty text, and a blank is kept.
INSTANTIATE_TEST_SUITE_P(
    Xml, SingleText,
    testing::Values(
        SingleTextCase{"Text", "<URL>/zolo_getorder/1.xml</URL>", u"/zolo_getorder/1.xml"},
        SingleTextCase{"CharacterData", "<URL><![CDATA[/a?b=1&c=<2>]]></URL>", u"/a?b=1&c=<2>"},
        SingleTextCase{"ReferencesJoinTheirText", "<URL>a&amp;b&#x41;&lt;</URL>", u"a&bA<"},
        SingleTextCase{"Blank", "<URL> </URL>", u" "}, SingleTextCase{"EmptyTag", "<URL/>", u""},
        SingleTextCase{"EmptyPair", "<URL></URL>", u""},
        SingleTextCase{"TextAndCharacterData", "<URL>a<![CDATA[b]]></URL>", nullptr},
        SingleTextCase{"ChildElement", "<URL><b>x</b></URL>", nullptr},
        SingleTextCase{"Comment", "<URL><!--x--></URL>", nullptr},
        SingleTextCase{"TextAroundComment", "<URL>a<!--x-->b</URL>", nullptr},
        SingleTextCase{"ProcessingInstruction", "<URL><?p x?></URL>", nullptr}),
    [](const testing::TestParamInfo<SingleTextCase>& p) { return p.param.label; });

TEST(XmlElementRead, ALongTextWithReferencesIsStillOneText) {
  // Parsers hand over long character data in pieces; the element must still hold one text.
  std::string url = "/zolo_getorder/";
  // The expected text is built beside the markup: 2000 rounds add 7 characters each to the source
  // but 3 to the result, so 14,015 characters must read as 6,015.
  std::u16string expected = u"/zolo_getorder/";
  for (int i = 0; i < 2000; ++i) {
    url += "ab&amp;";
    expected += u"ab&";
  }
  platform::XmlElement element =
      XmlDocument::ParseBytes("<r><URL>" + url + "</URL></r>").DocumentElement();
  EXPECT_EQ(element.FirstChildElement(u"URL")->SingleText(), expected);
}

TEST(XmlElementRead, NamesChildrenAndAttributesCompareExactly) {
  // The near misses are deliberate: url differs in case, q:URL in its prefix, and loose text
  // stands between the elements.
  XmlDocument doc = XmlDocument::ParseText(
      u"<q:req xmlns:q=\"urn:x\" Kind=\"k\" q:Kind=\"qk\">"
      u"<URL>1</URL><url>2</url>text<URL>3</URL><q:URL>4</q:URL></q:req>");
  platform::XmlElement root = doc.DocumentElement();
  EXPECT_EQ(root.Name(), u"q:req");
  EXPECT_TRUE(root.HasChildNodes());
  // Names match as written, prefix included and case kept, so only the first and the third child
  // qualify, in document order.
  std::vector<platform::XmlElement> urls = root.ChildElements(u"URL");
  ASSERT_EQ(urls.size(), 2u);
  EXPECT_EQ(urls[0].SingleText(), u"1");
  EXPECT_EQ(urls[1].SingleText(), u"3");
  EXPECT_EQ(root.FirstChildElement(u"q:URL")->SingleText(), u"4");
  EXPECT_FALSE(root.FirstChildElement(u"Method").has_value());
  EXPECT_EQ(root.Attribute(u"Kind"), u"k");
  EXPECT_EQ(root.Attribute(u"q:Kind"), u"qk");
  // A missing attribute is nullopt and not an empty value, and Kind does not answer for kind.
  EXPECT_EQ(root.Attribute(u"kind"), std::nullopt);
  EXPECT_FALSE(XmlDocument::ParseText(u"<a/>").DocumentElement().HasChildNodes());
}

// References in an attribute value read as the characters they stand for, beside non-ASCII
// characters, and the serialiser writes them back escaped.
TEST(XmlElementRead, ReferencesInAttributesReadAsTheirCharacters) {
  // The line feed is written as &#10; because a literal one in an attribute value is normalised to
  // a space on reading.
  const std::string bytes = "<a v=\"x &amp; &#38; &lt;&#x41;&#10;\xD0\x96 &quot;\"/>";
  for (const XmlDocument& doc : {XmlDocument::ParseUtf8(bytes), XmlDocument::ParseBytes(bytes)}) {
    EXPECT_EQ(doc.DocumentElement().Attribute(u"v"), u"x & & <A\n\u0416 \"");
    // The spelling of the output is checked for libxml2 alone. There &#38; comes back as &amp; and
    // &#x41; as a plain A, while the line feed stays a reference, without which the next reading
    // would turn it into a space.
    if (xmltest::kLibxml2) {
      EXPECT_NE(doc.ToUtf8().find("v=\"x &amp; &amp; &lt;A&#10;\xD0\x96 &quot;\""),
                std::string::npos)
          << doc.ToUtf8();
    }
  }
}

TEST(XmlElementRead, AnElementKeepsItsDocumentAlive) {
  // Both the document and the root are destroyed at the end of this statement, which leaves the
  // child as the only handle.
  platform::XmlElement url = XmlDocument::ParseText(u"<r><URL>kept</URL></r>")
                                 .DocumentElement()
                                 .FirstChildElement(u"URL")
                                 .value();
  EXPECT_EQ(url.SingleText(), u"kept");  // the document handle is gone; ASan guards the rest
}

TEST(XmlSerialise, LinesAreSeparatedAndEndedByCrLfWithoutChangingContent) {
  // The carriage returns are given as &#13; since a parser turns a literal one into a line feed.
  // The input thus holds both kinds of character as content, which the CrLf line ends of the
  // output must not be confused with.
  XmlDocument doc =
      XmlDocument::ParseText(u"<a t=\"x&#10;y&#13;\"><b>one\ntwo&#13;</b><c>\n</c></a>");
  xmltest::ExpectCrLfLines(doc.ToUtf8());
  // ToText must give the same output as ToUtf8, only in UTF-16.
  EXPECT_EQ(doc.ToText(), Utf16(doc.ToUtf8()));
  // Read back, the line ends are the line feeds of the content, and a carriage return of the
  // content is still there.
  platform::XmlElement again = XmlDocument::ParseText(doc.ToText()).DocumentElement();
  EXPECT_EQ(again.Attribute(u"t"), u"x\ny\r");
  EXPECT_EQ(again.FirstChildElement(u"b")->SingleText(), u"one\ntwo\r");
  EXPECT_EQ(again.FirstChildElement(u"c")->SingleText(), u"\n");
}

TEST(XmlSerialise, AOneLineDocumentEndsWithALineBreakToo) {
  // The smallest document has no inner line break, so only the one at its end can satisfy the
  // check.
  xmltest::ExpectCrLfLines(XmlDocument::ParseText(u"<a/>").ToUtf8());
}

// For a caller that writes a declaration of its own: whatever declaration the document has,
// none is written, and the rest is what a document without one gives.
TEST(XmlSerialise, WithoutDeclarationLeavesOutWhateverTheDocumentDeclares) {
  const std::string content = "<!--c--><a t=\"1\"><b/></a>";
  // The output of the document without a declaration is the yardstick for all the declared
  // variants below.
  const std::string undeclared = XmlDocument::ParseBytes(content).ToUtf8WithoutDeclaration();
  // A reverse search limited to position 0 asks whether the text starts with the comment, so
  // nothing may stand before it.
  EXPECT_EQ(undeclared.rfind("<!--c-->", 0), 0u) << undeclared;
  xmltest::ExpectCrLfLines(undeclared);
  // The variants differ in quotes, encoding, standalone and the blanks after the declaration. The
  // content is ASCII, so the declared encoding does not change what is read.
  for (const std::string declaration :
       {"<?xml version=\"1.0\"?>", "<?xml version='1.0' encoding='windows-1251'?>\r\n",
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n",
        "<?xml version=\"1.0\" standalone=\"no\" ?>"}) {
    EXPECT_EQ(XmlDocument::ParseBytes(declaration + content).ToUtf8WithoutDeclaration(), undeclared)
        << declaration;
  }
}

TEST(XmlSerialise, WritesUtf8WhateverTheSourceEncodingWas) {
  XmlDocument doc = XmlDocument::ParseBytes(
      "<?xml version=\"1.0\" encoding=\"windows-1251\"?><a t=\"\xC6\">\xC6</a>");
  // The source encoding's name must not survive, as the output is UTF-8 and a reader that believed
  // the old declaration would misread it.
  const std::string bytes = doc.ToUtf8();
  EXPECT_EQ(bytes.find("windows-1251"), std::string::npos) << bytes;
  EXPECT_EQ(xmltest::ElementText(doc), "<a t=\"\xD0\x96\">\xD0\x96</a>");
  // Reading the output back as bytes proves that its declaration, if it has one, agrees with its
  // encoding.
  EXPECT_EQ(XmlDocument::ParseBytes(bytes).DocumentElement().SingleText(), u"\u0416");
}

}  // namespace

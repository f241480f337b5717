// The one way XML comes in: limits judged on the tree TinyXML-2 built.
#include "platform/XMLFile.h"

#include "support/HangGuard.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

// Wraps inner in depth nested a elements; nested(2, "x") gives "<a><a>x</a></a>", two levels deep.
std::string nested(int depth, const std::string& inner = "") {
    std::string s;
    for (int i = 0; i < depth; ++i) s += "<a>";
    s += inner;
    for (int i = 0; i < depth; ++i) s += "</a>";
    return s;
}

// One empty element with n attributes named a0, a1 and so on; with_attributes(2) gives "<e a0='0'
// a1='1'/>".
std::string with_attributes(int n) {
    std::string s = "<e";
    for (int i = 0; i < n; ++i) s += " a" + std::to_string(i) + "='" + std::to_string(i) + "'";
    return s + "/>";
}

} // namespace

TEST(XMLFile, LimitsHoldOnWhatTheParserBuilt) {
    struct Case {
        const char* name;
        std::string text;
        bool ok;
        const char* reason; // part of the error text when refused
    } cases[] = {
        {"plain", "<r><i a='1'>t</i></r>", true, ""},
        {"several top-level elements", "<images/><position/><tips/>", true, ""},
        {"deepest allowed", nested(kMaxXMLDepth), true, ""},
        {"one level deeper", nested(kMaxXMLDepth + 1), false, "nested deeper than 64"},
        {"tens of thousands deep", nested(60000), false, "nested deeper than 64"},
        // An empty element is one level, and its siblings stay beside it.
        {"empty elements do not nest", "<r>" + nested(kMaxXMLDepth - 2, std::string(500, ' ') + "<b/><c /><d/>") + "</r>",
         true, ""},
        {"siblings do not nest", "<r>" + std::string(10000, ' ') + [] {
             // A thousand pairs of siblings at depth 2 after 10000 spaces: many elements, but none
             // deeper than 2.
             std::string s;
             for (int i = 0; i < 1000; ++i) s += "<a></a><b/>";
             return s;
         }() + "</r>",
         true, ""},
        {"most attributes allowed", with_attributes(kMaxXMLAttributes), true, ""},
        {"one attribute more", with_attributes(kMaxXMLAttributes + 1), false, "more than 128 attributes"},
        // Refused before it is parsed: the parse would find the repeated name
        // last, after comparing each name with every earlier one.
        {"tens of thousands of attributes on one tag",
         "<r>\n" + with_attributes(20000).insert(2, " a19999='x'") + "</r>", false,
         "more than 128 attributes (line 2)"},
        // At the very limits: a "<" or "=" counted inside any of these would tip them over.
        {"markup inside values, comments and CDATA is text",
         "<?pi <a>?><!DOCTYPE r>" +
             nested(kMaxXMLDepth - 1, "<r v='<a>=<b>' w=\"'>\"><!-- <a x=1 y=2> --><![CDATA[<a><a><a>=]]></r>"),
         true, ""},
        {"an equals sign inside a value is text", [] {
             // kMaxXMLAttributes attributes, each valued 'a=b', so counting "=" signs would see
             // twice the limit although the count is exactly at it.
             std::string s = "<r";
             for (int i = 0; i < kMaxXMLAttributes; ++i) s += " a" + std::to_string(i) + "='a=b' ";
             return s + "/>";
         }(),
         true, ""},
        // Stray ">" and "</a/>" read one way by a scan and another by the parser:
        // the parser nests it 65 deep.
        {"nesting only the parser sees", R"(<a><a><a><a><a><a><a><a>><a>>></a/><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a>a<a><a><a><a><a><a><a><a><a><a><a><a><a><a>><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a>></a>><a><a><a><a><a></a></a></a></a>a</a></a></a></a>></a></a></a></a></a></a></a>></a></a></a></a></a></a></a></a></a>></a></a></a></a></a></a></a></a></a></a></a></a></a></a>>></a></a></a></a>></a></a></a></a></a></a></a></a></a></a></a></a></a></a>>/></a></a>></a></a></a></a></a></a></a>></a></)", false, "nested deeper than 64"},
        {"beyond the parser's own depth guard", nested(101), false, "nested deeper than 64 (line 1)"},
        {"not well-formed", "<r><i></r>", false, "Error"},
        {"nothing", "", false, "Error"},
    };
    // On success the document must hold an element. On refusal the error must contain the reason
    // and the document must hold no element, so a refused text leaves nothing behind.
    for (const Case& c : cases) {
        tinyxml2::XMLDocument doc;
        std::string error;
        // The length is passed explicitly, so the "nothing" case is zero bytes.
        EXPECT_EQ(parse_xml(doc, c.text.data(), c.text.size(), error), c.ok) << c.name << ": " << error;
        if (c.ok) {
            EXPECT_NE(doc.FirstChildElement(), nullptr) << c.name;
        } else {
            EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
            EXPECT_EQ(doc.FirstChildElement(), nullptr) << c.name;
        }
    }
}

TEST(XMLFile, FilesAreRegularAndBounded) {
    TempDir dir;
    const std::string fifo = dir / "fifo.xml";
    // Opening a FIFO for reading waits for a writer; the second lambda opens it for writing, which
    // releases such a wait.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // kMaxXMLBytes spaces plus the seven bytes of the tags, so the file is seven bytes over the
    // limit.
    const std::string big = dir.Write("big.xml", "<r>" + std::string(kMaxXMLBytes, ' ') + "</r>");
    const std::string deep = dir.Write("deep.xml", "<r>\n" + nested(100) + "</r>");
    const std::string good = dir.Write("good.xml", "<?xml version='1.0'?>\n<r a='1'> t </r>");
    struct Case {
        std::string path;
        bool ok;
        const char* reason;
    } cases[] = {
        {good, true, ""},
        {dir / "missing.xml", false, "No such file"},
        {fifo, false, "not a regular file"},
        {"/dev/zero", false, "not a regular file"},
        {dir.path(), false, "not a regular file"},
        {big, false, "larger than 8388608 bytes"},
        {deep, false, "(line 2)"},
    };
    for (const Case& c : cases) {
        tinyxml2::XMLDocument doc(true, tinyxml2::COLLAPSE_WHITESPACE);
        std::string error;
        // ok starts opposite to the expected result, so a call that never assigns it fails the
        // check.
        bool ok = !c.ok;
        EXPECT_TRUE(ReturnsWithoutBlocking([&] { ok = load_xml_file(doc, c.path, error); },
                                           [&] { close(open(fifo.c_str(), O_WRONLY)); }))
            << c.path;
        EXPECT_EQ(ok, c.ok) << c.path << ": " << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.path << ": " << error;
    }
    // The document keeps the whitespace mode it was made with.
    tinyxml2::XMLDocument doc(true, tinyxml2::COLLAPSE_WHITESPACE);
    std::string error;
    ASSERT_TRUE(load_xml_file(doc, good, error));
    // " t " reads back as "t" only because load_xml_file kept the COLLAPSE_WHITESPACE mode the
    // document was made with.
    EXPECT_STREQ(doc.RootElement()->GetText(), "t");
}

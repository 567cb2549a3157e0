/*
 * Tests how XmlRes subclasses get their data: init reads a file through the search paths,
 * loadXMLText parses a text, and readData then receives the data root, from which the static
 * getters pull single values and comma-separated arrays. The getters report no errors: a missing
 * element gives zero or leaves the array alone, and numbers out of range are limited to what the
 * type holds. XmlProbe hands the root to a lambda, while SampleRes is a complete subclass.
 */
#include "GameEngine/XmlRes.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <fstream>
#include <functional>
#include <limits>
#include <sstream>

#include "engine/file_utils.h"
#include "engine/log.h"

namespace {

// A file that cannot be opened gives an empty string, so the failure shows only in the checks that
// follow.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(TORVANELLE_TEST_FIXTURES) + "/shell/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs a getter on the root of a small document.
class XmlProbe : public XmlRes {
public:
    std::function<void(tinyxml2::XMLElement*)> onRoot;
    // Lets a test tell that readData ran with a null root from it not running at all.
    int calls = 0;
    void readData(tinyxml2::XMLElement* root) override {
        ++calls;
        if (onRoot) onRoot(root);
    }
};

// Wraps the text in a v element and hands that to fn. ASSERT_NE leaves only the inner lambda, so
// with a null root fn is skipped and the test goes on to its own checks.
void withElement(const std::string& xml, const std::function<void(tinyxml2::XMLElement*)>& fn) {
    XmlProbe probe;
    probe.onRoot = [&](tinyxml2::XMLElement* root) {
        ASSERT_NE(nullptr, root);
        fn(root->FirstChildElement("v"));
    };
    probe.loadXMLText("<data><v>" + xml + "</v></data>");
}

TEST(XmlRes, IntArrayTable) {
    // An empty or unreadable piece becomes 0, so "1,2,,4" keeps 4 in the fourth place. Numbers
    // beyond int stop at its limits, and count caps the writes: "7,8,9" with 2 leaves the third
    // slot alone.
    struct Case {
        const char* text;
        int count;
        std::vector<int> expected;
    } cases[] = {
        {"1,2,,4", 5, {1, 2, 0, 4, -9}},
        {"7,8,9", 2, {7, 8, -9, -9, -9}},
        {" 3,x,12abc", 5, {3, 0, 12, -9, -9}},
        {"99999999999,-99999999999", 2, {INT32_MAX, INT32_MIN, -9, -9, -9}},
        {"", 5, {-9, -9, -9, -9, -9}},
    };
    for (const Case& c : cases) {
        // -9 marks slots the getter never wrote; it appears in none of the texts, so it cannot be
        // mistaken for a parsed value.
        std::vector<int> values(5, -9);
        withElement(c.text, [&](tinyxml2::XMLElement* e) {
            XmlRes::getXMLintArray(e, values.data(), c.count);
        });
        EXPECT_EQ(c.expected, values) << c.text;
    }
}

TEST(XmlRes, LongLongAndFloatArrays) {
    long long ll[3] = {-1, -1, -1};
    float f[3] = {-1, -1, -1};
    withElement("9000000000,-5",
                [&](tinyxml2::XMLElement* e) { XmlRes::getXMLlonglongArray(e, ll, 3); });
    // 1e40 exceeds the float maximum of about 3.4e38 and is limited to it. The trailing comma
    // opens no third piece, so f[2] keeps its -1.
    withElement("2.5,1e40,", [&](tinyxml2::XMLElement* e) { XmlRes::getXMLfloatArray(e, f, 3); });
    EXPECT_EQ(9000000000LL, ll[0]);
    EXPECT_EQ(-5, ll[1]);
    EXPECT_EQ(-1, ll[2]);
    EXPECT_FLOAT_EQ(2.5f, f[0]);
    EXPECT_FLOAT_EQ(std::numeric_limits<float>::max(), f[1]);
    EXPECT_FLOAT_EQ(-1, f[2]);
}

// Array getters leave the caller's values as they were, while value getters have nothing to keep
// and return 0.
TEST(XmlRes, NullElementChangesNothing) {
    int values[2] = {4, 5};
    XmlRes::getXMLintArray(nullptr, values, 2);
    EXPECT_EQ(4, values[0]);
    EXPECT_EQ(0, XmlRes::getXMLLongLongValue(nullptr, "x"));
    EXPECT_EQ(0.0f, XmlRes::getXMLfloatValue(nullptr, "x"));
}

TEST(XmlRes, SampleResReadsTheFixture) {
    SampleRes sample;
    sample.loadXMLText(fixture("sample_res.xml"));
    EXPECT_EQ(1, sample.intArray[0]);
    EXPECT_EQ(5, sample.intArray[4]);
    EXPECT_FLOAT_EQ(0.5f, sample.floatArray[1]);
    EXPECT_EQ(10000000000LL, sample.longLongArray[2]);
    EXPECT_EQ(123456789012LL, sample.longLongValue);
    EXPECT_FLOAT_EQ(2.5f, sample.floatValue);
    EXPECT_EQ(std::vector<long long>({11, 22, 33}), sample.itemIds);
}

TEST(XmlRes, LoadsAFileThroughTheSearchPaths) {
    engine::FileUtils::getInstance()->setResourceRoot(TORVANELLE_TEST_FIXTURES);
    // The file name is given without a folder below, so it is found only through this path under
    // the resource root.
    engine::FileUtils::getInstance()->addSearchPath("shell");
    SampleRes sample;
    sample.init("sample_res.xml");
    EXPECT_EQ(123456789012LL, sample.longLongValue);

    engine::LogCapture log;
    SampleRes missing;
    missing.init("no_such_file.xml");
    EXPECT_TRUE(log.contains("XmlRes: cannot read no_such_file.xml"));
    EXPECT_EQ(0, missing.longLongValue);
}

TEST(XmlRes, MissingChildValuesAreZero) {
    SampleRes sample;
    sample.loadXMLText("<data><FloatValue>2.5</FloatValue></data>");
    EXPECT_FLOAT_EQ(2.5f, sample.floatValue);
    EXPECT_EQ(0, sample.longLongValue);
    EXPECT_TRUE(sample.itemIds.empty());
}

// A mismatched tag, a root not named data and an empty text all still call readData once, with
// null, so every override has to check its root before using it.
TEST(XmlRes, MalformedOrRootlessDocumentsReachReadDataAsNull) {
    for (const std::string& text :
         {std::string("<data><v>1</data>"), std::string("<other/>"), std::string("")}) {
        XmlProbe probe;
        bool sawNull = false;
        probe.onRoot = [&](tinyxml2::XMLElement* root) { sawNull = root == nullptr; };
        probe.loadXMLText(text);
        EXPECT_EQ(1, probe.calls);
        EXPECT_TRUE(sawNull) << text;
    }
    SampleRes sample;
    sample.loadXMLText("<data>");  // must not crash
    EXPECT_EQ(0, sample.intArray[0]);
}

TEST(XmlRes, EntitiesAndWhitespace) {
    XmlProbe probe;
    std::string text;
    probe.onRoot = [&](tinyxml2::XMLElement* root) {
        // Copied into a string while the document is being read. The entity is decoded and the
        // outer spaces are kept.
        text = root->FirstChildElement("t")->GetText();
    };
    probe.loadXMLText("<data><t> a &amp; b </t></data>");
    EXPECT_EQ(" a & b ", text);
}

// Empty pieces count at the start and in the middle, but a trailing separator adds none. The
// three-argument form appends to the vector it is given and does not clear it first.
TEST(Split, PiecesBetweenSeparators) {
    using V = std::vector<std::string>;
    EXPECT_EQ(V({"a", "b"}), split("a,b,", ','));
    EXPECT_EQ(V({"", "a"}), split(",a", ','));
    EXPECT_EQ(V({"1", "2", "", "4"}), split("1,2,,4", ','));
    EXPECT_TRUE(split("", ',').empty());
    V pieces = {"kept"};
    EXPECT_EQ(V({"kept", "x"}), split("x", ',', pieces));
}

}  // namespace

#pragma once

#include <string>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}

// Base of readers of XML resource files whose root element is "data". A subclass pulls its values
// out of the root in readData, which also receives null for a missing or malformed file.
class XmlRes {
public:
    virtual ~XmlRes() = default;

    void init(const std::string& path) { loadXML(path); }
    // Reads the file through the search paths and hands its "data" root to readData.
    void loadXML(const std::string& path);
    // The same for a document already in memory.
    void loadXMLText(const std::string& text);

    virtual void readData(tinyxml2::XMLElement* root) {}

    // The first child element `name` of `element`, as a number; 0 when it is missing or has no
    // number. Out-of-range numbers saturate.
    static long long getXMLLongLongValue(tinyxml2::XMLElement* element, const char* name);
    static float getXMLfloatValue(tinyxml2::XMLElement* element, const char* name);

    // Fill up to `count` entries from the element's own comma-separated text; entries beyond the
    // text's pieces keep their values. A null element changes nothing.
    static void getXMLintArray(tinyxml2::XMLElement* element, int* array, int count);
    static void getXMLlonglongArray(tinyxml2::XMLElement* element, long long* array, int count);
    static void getXMLfloatArray(tinyxml2::XMLElement* element, float* array, int count);
};

// Demonstrates every getter on a "data" root.
class SampleRes : public XmlRes {
public:
    void readData(tinyxml2::XMLElement* root) override;

    // What the last readData found (kept for inspection).
    int intArray[5] = {};
    float floatArray[5] = {};
    long long longLongArray[5] = {};
    long long longLongValue = 0;
    float floatValue = 0;
    std::vector<long long> itemIds;
};

// Pieces of `text` between separators: empty pieces between adjacent separators are kept, none is
// added after a final separator or for an empty text.
std::vector<std::string>& split(const std::string& text, char separator,
                                std::vector<std::string>& pieces);
std::vector<std::string> split(const std::string& text, char separator);

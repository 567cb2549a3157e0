/*
 * Loads an XML document, finds its "data" root and lets a subclass pull values out of it through
 * the static getters. loadXML reads the file and passes the text to loadXMLText, which parses it
 * and calls readData, with null when there is no usable root. The getters turn text into numbers
 * with helpers that clamp instead of overflowing, and array texts are cut at commas by split.
 */
#include "GameEngine/XmlRes.h"

#include <tinyxml2.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/file_utils.h"
#include "engine/log.h"

namespace {

long long toLongLong(const char* text) {
    if (!text) return 0;
    // strtoll saturates at LLONG_MIN/LLONG_MAX and gives 0 for no digits.
    return std::strtoll(text, nullptr, 10);
}

// Parses as long long first so that the clamp can see the excess: "3000000000" gives 2147483647.
int toInt(const char* text) {
    const long long value = toLongLong(text);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

float toFloat(const char* text) {
    if (!text) return 0;
    const double value = std::strtod(text, nullptr);
    // strtod accepts "nan", which would slip through both range comparisons below.
    if (std::isnan(value)) return 0;
    const double limit = std::numeric_limits<float>::max();
    // Casting a double outside float's range is undefined, so "1e50" and infinities are held at
    // the largest float.
    if (value > limit) return std::numeric_limits<float>::max();
    if (value < -limit) return -std::numeric_limits<float>::max();
    return static_cast<float>(value);
}

const char* textOf(tinyxml2::XMLElement* element) {
    const char* text = element->GetText();
    return text ? text : "";
}

template <class T, class Convert>
void fillArray(tinyxml2::XMLElement* element, T* array, int count, Convert convert) {
    if (!element || !array) return;
    const std::vector<std::string> pieces = split(textOf(element), ',');
    // Stops at the shorter of the two: "1,,3" with count 5 writes 1, 0, 3 and leaves the last two
    // entries alone.
    for (int i = 0; i < count && i < static_cast<int>(pieces.size()); ++i) {
        array[i] = convert(pieces[i].c_str());
    }
}

}  // namespace

// Appends to pieces without clearing it first: "a,,b," adds "a", "" and "b".
std::vector<std::string>& split(const std::string& text, char separator,
                                std::vector<std::string>& pieces) {
    std::string current;
    for (char c : text) {
        if (c == separator) {
            pieces.push_back(current);
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty()) pieces.push_back(current);
    return pieces;
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    split(text, separator, pieces);
    return pieces;
}

void XmlRes::loadXML(const std::string& path) {
    const std::string text = engine::FileUtils::getInstance()->getStringFromFile(path);
    if (text.empty()) engine::log("XmlRes: cannot read %s", path.c_str());
    // Runs for an unreadable file too, so that readData still gets its call, with null.
    loadXMLText(text);
}

void XmlRes::loadXMLText(const std::string& text) {
    // The document owns its elements and dies with this call, so readData must copy what it needs
    // and keep no element pointers.
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    tinyxml2::XMLElement* root = nullptr;
    if (document.Parse(text.data(), text.size()) == tinyxml2::XML_SUCCESS) {
        root = document.FirstChildElement("data");
    } else if (!text.empty()) {
        engine::log("XmlRes: malformed document (%s)", document.ErrorStr());
    }
    readData(root);
}

long long XmlRes::getXMLLongLongValue(tinyxml2::XMLElement* element, const char* name) {
    if (!element) return 0;
    tinyxml2::XMLElement* child = element->FirstChildElement(name);
    return child ? toLongLong(child->GetText()) : 0;
}

float XmlRes::getXMLfloatValue(tinyxml2::XMLElement* element, const char* name) {
    if (!element) return 0;
    tinyxml2::XMLElement* child = element->FirstChildElement(name);
    return child ? toFloat(child->GetText()) : 0;
}

void XmlRes::getXMLintArray(tinyxml2::XMLElement* element, int* array, int count) {
    fillArray(element, array, count, toInt);
}

void XmlRes::getXMLlonglongArray(tinyxml2::XMLElement* element, long long* array, int count) {
    fillArray(element, array, count, toLongLong);
}

void XmlRes::getXMLfloatArray(tinyxml2::XMLElement* element, float* array, int count) {
    fillArray(element, array, count, toFloat);
}

void SampleRes::readData(tinyxml2::XMLElement* root) {
    // Ids are appended below, so without this a reload would keep the old ones. The other fields
    // keep their earlier values when root is null.
    itemIds.clear();
    if (!root) return;
    getXMLintArray(root->FirstChildElement("IntArray"), intArray, 5);
    getXMLfloatArray(root->FirstChildElement("FloatArray"), floatArray, 5);
    getXMLlonglongArray(root->FirstChildElement("LongLongArray"), longLongArray, 5);
    longLongValue = getXMLLongLongValue(root, "LongLongValue");
    floatValue = getXMLfloatValue(root, "FloatValue");
    tinyxml2::XMLElement* items = root->FirstChildElement("ItemArray");
    if (!items) return;
    // Takes each child element whatever its tag; one without an Id adds 0.
    for (tinyxml2::XMLElement* item = items->FirstChildElement(); item;
         item = item->NextSiblingElement()) {
        itemIds.push_back(getXMLLongLongValue(item, "Id"));
    }
}

/*
 * Exercises DataManager's typed save and load calls and inspects what they leave in UserDefault.
 * An encrypted save turns the value into text, enciphers it and stores base64 in a String entry,
 * while a plain save keeps the store's own type, so the tests load with the same flag they saved
 * with. Stored strings are compared with fixed literals and with the separate cipher in
 * reference_cipher.h, because a round trip alone would miss a mistake shared by both directions.
 * Damaged and non-finite values are planted straight into the store.
 */
#include <gtest/gtest.h>

#include <climits>

#include "GameEngine/DataEncryptor.h"
#include "GameEngine/DataManager.h"
#include "engine/log.h"
#include "engine/user_default.h"
#include "reference_cipher.h"
#include "shell_env.h"

namespace {

using engine::UserDefault;

class DataManagerTest : public testing::Test {
protected:
    // Members initialise in declaration order, so the folders exist before either singleton is
    // fetched.
    ShellFolders folders;
    DataManager* data = DataManager::getInstance();
    UserDefault* store = UserDefault::getInstance();

    std::string raw(const char* key) {
        auto value = store->rawValue(key);
        return value ? value->text : "<none>";
    }
    // Bypasses DataManager but uses the String type of encrypted saves, so a load can meet text
    // that no save would have written.
    void seed(const char* key, const std::string& text) {
        store->seedRawValue(key, UserDefault::Type::String, text);
    }
};

TEST_F(DataManagerTest, KnownAnswerForTheInt5) {
    data->saveData("KEY_SCORE_TEST", 5, true);
    // The literal pins the stored format: a change to the key, the padding or the byte order fails
    // here even when saving and loading still agree with each other.
    EXPECT_EQ("6RRlw5OZiiQ=", raw("KEY_SCORE_TEST"));
    EXPECT_EQ(reference::storedText("5", "Plumo+vesk/Q"), raw("KEY_SCORE_TEST"));
    // The default 0 differs from the saved 5, so a load that fell back to it could not pass.
    EXPECT_EQ(5, data->loadData("KEY_SCORE_TEST", 0, true));
}

TEST_F(DataManagerTest, KnownAnswerForAHundredByteText) {
    const std::string text = reference::hundredByteText();
    ASSERT_EQ(100u, text.size());
    data->saveData("KEY_TEXT", text, true);
    const std::string expected =
        "YJ4ZC7o99uKrhIn4Ao4HaCimBUH5Iz+29j0n0Zo5e6hhD/dYcvGshgnt+rEs8dAUSmCXnEI2IPbIfFN5fs/"
        "5cpbyvUEcggeZh5fWKHGDBSutF77vomT8tNUFKmBYI0lxqPBzF9OGPTk=";
    // 100 bytes make 25 words plus one length word, so 104 bytes; base64 writes 4 characters for
    // each started group of 3, which is 35 groups and 140 characters.
    EXPECT_EQ(140u, expected.size());
    EXPECT_EQ(expected, raw("KEY_TEXT"));
    EXPECT_EQ(reference::storedText(text, "Plumo+vesk/Q"), raw("KEY_TEXT"));
    EXPECT_EQ(text, data->loadData("KEY_TEXT", "", true));
}

TEST_F(DataManagerTest, StoredTextLengthsFollowTheWordCount) {
    // The text is padded to 4-byte words and a length word follows. "1234" takes 2 words, 8 bytes,
    // 12 characters; "12345" spills into 3 words, 12 bytes, 16 characters; nine characters need 4
    // words, 16 bytes, 24 characters.
    struct Case {
        std::string text;
        size_t stored;
    } cases[] = {{"1", 12}, {"1234", 12}, {"12345", 16}, {"12345678", 16}, {"123456789", 24}};
    for (const Case& c : cases) {
        data->saveData("K", c.text, true);
        EXPECT_EQ(c.stored, raw("K").size()) << c.text;
        EXPECT_EQ(reference::storedText(c.text, "Plumo+vesk/Q"), raw("K"));
    }
}

TEST_F(DataManagerTest, EveryTypeRoundTripsInBothForms) {
    for (bool encrypted : {true, false}) {
        data->saveData("I", -1234, encrypted);
        data->saveData("S", std::string("h\xc3\xa9llo \xf0\x9f\x98\x80"), encrypted);
        // A string literal converts to bool more readily than to std::string, so this catches a
        // literal being saved as true.
        data->saveData("C", "literal", encrypted);
        data->saveData("B", false, encrypted);
        data->saveData("F", 0.25f, encrypted);
        data->saveData("D", 3.141592653589793, encrypted);
        // Each default below differs from the saved value, so a silent fallback is noticed.
        EXPECT_EQ(-1234, data->loadData("I", 0, encrypted));
        EXPECT_EQ("h\xc3\xa9llo \xf0\x9f\x98\x80", data->loadData("S", "", encrypted));
        EXPECT_EQ("literal", data->loadData("C", "x", encrypted));
        EXPECT_FALSE(data->loadData("B", true, encrypted));
        EXPECT_FLOAT_EQ(0.25f, data->loadData("F", 1.0f, encrypted));
        EXPECT_DOUBLE_EQ(3.141592653589793, data->loadData("D", 0.0, encrypted));
    }
}

TEST_F(DataManagerTest, PlainFormUsesTheStoresTypes) {
    data->saveData("PI", 7, false);
    data->saveData("PB", true, false);
    data->saveData("PF", 0.5f, false);
    EXPECT_EQ(UserDefault::Type::Int, store->rawValue("PI")->type);
    EXPECT_EQ(UserDefault::Type::Bool, store->rawValue("PB")->type);
    EXPECT_EQ(UserDefault::Type::Float, store->rawValue("PF")->type);
    data->saveData("EI", 7, true);
    EXPECT_EQ(UserDefault::Type::String, store->rawValue("EI")->type);
}

TEST_F(DataManagerTest, EverySaveFlushes) {
    // The counter belongs to a singleton, so it is compared with its starting value and not with
    // zero.
    const int before = store->flushCount();
    data->saveData("A", 1, true);
    data->saveData("B", 1, false);
    data->saveData("C", "x", true);
    data->saveEncryptData("D", "y");
    EXPECT_EQ(before + 4, store->flushCount());
}

// Other tests save F and D as well, so this relies on every test starting with an empty store.
TEST_F(DataManagerTest, NeverSavedKeysLoadTheirDefaults) {
    for (bool encrypted : {true, false}) {
        EXPECT_EQ(2, data->loadData("KEY_HP_LEVEL", 2, encrypted));
        EXPECT_EQ("0", data->loadData("KEY_SCORE", "0", encrypted));
        EXPECT_TRUE(data->loadData("HM_FLAG", true, encrypted));
        EXPECT_FLOAT_EQ(1.5f, data->loadData("F", 1.5f, encrypted));
        EXPECT_DOUBLE_EQ(2.5, data->loadData("D", 2.5, encrypted));
    }
}

// A stored text equal to the default's own text is answered before deciphering. "0" is no valid
// cipher text, so trying to decipher it would log a failure.
TEST_F(DataManagerTest, StoredDefaultTextLoadsTheDefaultWithoutDeciphering) {
    engine::LogCapture log;
    seed("KEY_TUTORIAL_STATUS", "0");
    EXPECT_EQ(0, data->loadData("KEY_TUTORIAL_STATUS", 0, true));
    EXPECT_FALSE(log.contains("decipher"));
}

TEST_F(DataManagerTest, UndecipherableTextLoadsTheDefaultWithALogLine) {
    // Four kinds of damage: characters outside base64; "QUJD", which decodes to 3 bytes and so not
    // to whole words; the known answer for 5 with one letter changed; and twelve zero bytes, well
    // formed as base64 and as words.
    const char* damaged[] = {"not base64!", "QUJD", "6RRlw5OZjiQ=", "AAAAAAAAAAAAAAAA"};
    for (const char* text : damaged) {
        engine::LogCapture log;
        seed("KEY_TOTAL_ESTONE", text);
        EXPECT_EQ(300, data->loadData("KEY_TOTAL_ESTONE", 300, true)) << text;
        EXPECT_EQ("dflt", data->loadData("KEY_TOTAL_ESTONE", "dflt", true)) << text;
        EXPECT_FALSE(data->loadData("KEY_TOTAL_ESTONE", false, true)) << text;
        EXPECT_TRUE(log.contains("KEY_TOTAL_ESTONE does not decipher")) << text;
        EXPECT_EQ(text, raw("KEY_TOTAL_ESTONE")) << "the stored text is kept";
    }
}

TEST_F(DataManagerTest, NumbersAreReadFromTheStartOfTheText) {
    // Leading spaces, a sign and trailing letters are tolerated, so "12abc" gives 12. Text without
    // a leading number, or with one too large for int such as 99999999999, gives -1 and not the
    // default 100. As bool a nonzero number is true, so "abc", read as -1, is true.
    struct Case {
        const char* plain;
        int asInt;
        bool asBool;
    } cases[] = {{"12abc", 12, true},       {"abc", -1, true}, {"0", 0, false}, {"  -7", -7, true},
                 {"99999999999", -1, true}, {"+3", 3, true},   {"", -1, true}};
    for (const Case& c : cases) {
        data->saveEncryptData("N", c.plain);
        EXPECT_EQ(c.asInt, data->loadData("N", 100, true)) << c.plain;
        EXPECT_EQ(c.asBool, data->loadData("N", false, true)) << c.plain;
    }
}

TEST_F(DataManagerTest, EmptyTextIsStoredAsOneZeroWordAndLoadsBackEmpty) {
    data->saveData("KEY_EMPTY", "", true);
    // An empty text has no text words, only the length word 0. XXTEA mixes nothing below two
    // words, so that word stays zero, and four zero bytes are AAAAAA== in base64.
    EXPECT_EQ("AAAAAA==", raw("KEY_EMPTY"));
    EXPECT_EQ("", data->loadData("KEY_EMPTY", "fallback", true));
}

// Floats keep up to seven significant digits and doubles sixteen, which is why 0.1f gives "0.1"
// and not 0.100000001.
TEST_F(DataManagerTest, FloatAndDoubleTexts) {
    EXPECT_EQ("1", DataManager::toText(1.0f));
    EXPECT_EQ("0.25", DataManager::toText(0.25f));
    EXPECT_EQ("0.1", DataManager::toText(0.1f));
    EXPECT_EQ("0.1", DataManager::toText(0.1));
    EXPECT_EQ("0.3333333333333333", DataManager::toText(1.0 / 3));
    EXPECT_EQ("0.3333333", DataManager::toText(1.0f / 3));
    EXPECT_EQ("3.141592653589793", DataManager::toText(3.141592653589793));
    EXPECT_EQ("-1", DataManager::toText(-1));
    EXPECT_EQ("1", DataManager::toText(true));
}

// Int loads turn "abc" into -1, but float and double loads return the default.
TEST_F(DataManagerTest, FloatLoadOfANonNumberGivesTheDefault) {
    data->saveEncryptData("F", "abc");
    EXPECT_FLOAT_EQ(4.5f, data->loadData("F", 4.5f, true));
    EXPECT_DOUBLE_EQ(4.5, data->loadData("F", 4.5, true));
}

TEST_F(DataManagerTest, TheKeyTextIsNeverLogged) {
    engine::LogCapture log;
    data->saveData("A", 1, true);
    data->loadData("A", 0, true);
    seed("B", "garbage==");
    data->loadData("B", 0, true);
    // Calls the encryptor directly, so its failure path is covered without loadData in front of
    // it.
    DataEncryptor::getInstance()->decrypt("garbage", DataManager::cipherKey());
    for (const auto& record : log.records()) {
        EXPECT_EQ(std::string::npos, record.message.find(DataManager::cipherKey()));
    }
}

TEST_F(DataManagerTest, ValuesSurviveARelaunch) {
    data->saveData("KEY_GIFT_FLAG", 0, true);
    store->reload();
    // 0 was saved and 1 is the default, so only an entry that came back after the reload can pass.
    EXPECT_EQ(0, data->loadData("KEY_GIFT_FLAG", 1, true));
}

// The cipher key ships with the binary, so a saved number can be anything: loads clamp it to the
// key's meaningful range, so no sum on it can overflow.
struct ClampCase {
    const char* key;
    int stored;
    int loaded;
};

// Limits belong to single keys: KEY_HP_LEVEL lifts -7 to 2, while KEY_SOMETHING_ELSE has no range
// and returns even INT_MIN unchanged.
TEST_F(DataManagerTest, ExtremeSavedNumbersAreClampedAtLoad) {
    const ClampCase cases[] = {
        {"KEY_TOTAL_ESTONE", INT_MAX, 999999999},
        {"KEY_TOTAL_ESTONE", INT_MIN, 0},
        {"KEY_TOTAL_ESTONE", 1234, 1234},
        {"KEY_DEFAULT_POWER", INT_MIN, 1},
        {"KEY_DEFAULT_POWER", INT_MAX, 1000000},
        {"KEY_DEFAULT_POWER", 560, 560},
        {"KEY_POWER_LEVEL", INT_MAX, 12},
        {"KEY_HP_LEVEL", -7, 2},
        {"KEY_ITEM_QUANTITY_SHIELD", INT_MAX, 9999},
        {"KEY_ANDROID_GLOBAL_RANK", INT_MAX, 1000000},
        {"HEART_COUNT", INT_MIN, -1},
        {"KEY_SOMETHING_ELSE", INT_MIN, INT_MIN},
    };
    for (const ClampCase& c : cases) {
        data->saveData(c.key, c.stored, true);
        // Capturing starts after the save, so an "outside" line can only come from the load, and
        // it must appear exactly when the value was changed.
        engine::LogCapture log;
        EXPECT_EQ(data->loadData(c.key, 0, true), c.loaded) << c.key << " " << c.stored;
        EXPECT_EQ(log.contains("outside"), c.loaded != c.stored) << c.key;
        store->setIntegerForKey(c.key, c.stored);  // the plain form is clamped alike
        EXPECT_EQ(data->loadData(c.key, 0, false), c.loaded) << c.key << " plain";
    }
}

// The -1 for unreadable text is not clamped: KEY_TOTAL_ESTONE has a lower limit of 0 and still
// gives -1, so callers have to expect it.
TEST_F(DataManagerTest, ATextThatIsNoNumberStillLoadsAsMinusOne) {
    data->saveData("HEART_COUNT", "lots", true);
    EXPECT_EQ(data->loadData("HEART_COUNT", 5, true), -1);
    data->saveData("KEY_TOTAL_ESTONE", "x", true);
    EXPECT_EQ(data->loadData("KEY_TOTAL_ESTONE", 0, true), -1);  // its users clamp to 0
}

TEST_F(DataManagerTest, SumsOnSavedNumbersSaturate) {
    EXPECT_EQ(DataManager::saturatingAdd(INT_MAX, 1), INT_MAX);
    EXPECT_EQ(DataManager::saturatingAdd(INT_MIN, -1), INT_MIN);
    // Two values at the KEY_TOTAL_ESTONE limit add up to less than INT_MAX, 2147483647, so the
    // exact sum is returned.
    EXPECT_EQ(DataManager::saturatingAdd(999999999, 999999999), 1999999998);
    EXPECT_EQ(DataManager::saturatingAdd(-5, 3), -2);
}

TEST_F(DataManagerTest, NonFiniteNumbersLoadTheirDefaults) {
    // "1e999" is a well-formed number beyond the range of double, so it counts as infinite like
    // the spelled-out forms.
    for (const char* text : {"nan", "inf", "-inf", "1e999"}) {
        data->saveData("F", std::string(text), true);
        EXPECT_EQ(data->loadData("F", 0.5f, true), 0.5f) << text;
        EXPECT_EQ(data->loadData("F", 0.25, true), 0.25) << text;
    }
    // Plain Float and Double entries follow the same rule, so it does not depend on the encrypted
    // form.
    store->seedRawValue("PLAIN_F", UserDefault::Type::Float, "nan");
    EXPECT_EQ(data->loadData("PLAIN_F", 0.5f, false), 0.5f);
    store->seedRawValue("PLAIN_D", UserDefault::Type::Double, "inf");
    EXPECT_EQ(data->loadData("PLAIN_D", 0.25, false), 0.25);
}

}  // namespace

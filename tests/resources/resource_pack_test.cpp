// Checks the generated resource pack against the committed manifest, and the manifest against
// every resource path the game's code names.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/armature.h"
#include "engine/armature_manifest.h"
#include "engine/image.h"
#include "engine/resources.h"
#include "font_coverage.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const fs::path kPack = TORVANELLE_PACK_DIR;
// Two levels above the fixtures directory. The macro must not end in a slash, or the first
// parent_path would only drop that slash.
const fs::path kRepo = fs::path(TORVANELLE_TEST_FIXTURES).parent_path().parent_path();

// Reads the bytes unchanged. A file that cannot be opened gives an empty string rather than an
// error, so callers assert on the content.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Parsed once and kept for the whole run, which lets picture() hand out pointers into it. Parsing
// does not throw: broken JSON gives a discarded value, which the first test checks for.
const json& manifest() {
    static const json m =
        json::parse(readFile(kRepo / "Resources" / "manifest.json"), nullptr, false);
    return m;
}

// Every path of the five groups in one set; this is what the source scan at the end compares the
// game's literals with.
std::set<std::string> manifestPaths() {
    std::set<std::string> paths;
    for (const char* group : {"pictures", "armatures", "fonts", "sounds", "texts"})
        for (const auto& e : manifest()[group]) paths.insert(e["path"].get<std::string>());
    return paths;
}

// Linear search by exact path; null when the manifest does not list it. The pointer refers to the
// static manifest and must not be freed.
const json* picture(const std::string& path) {
    for (const auto& e : manifest()["pictures"])
        if (e["path"] == path) return &e;
    return nullptr;
}

// An unlisted path yields a default Size, not a failure, so the lane test asserts a positive width
// before it builds a box.
engine::Size sizeOf(const std::string& path) {
    const json* e = picture(path);
    if (!e) return {};
    return {(*e)["size"][0].get<float>(), (*e)["size"][1].get<float>()};
}

class ResourcePack : public ::testing::Test {
protected:
    // Runs once, before the fixture's first test, so that the engine resolves the manifest's
    // relative paths inside the built pack.
    static void SetUpTestSuite() { engine::setResourceRoot(kPack.string()); }
};

TEST_F(ResourcePack, ManifestParsesAndThePackCarriesItsCopy) {
    // Fatal, because a discarded value has no groups to index in the checks below.
    ASSERT_FALSE(manifest().is_discarded());
    EXPECT_EQ(readFile(kPack / "manifest.json"), readFile(kRepo / "Resources" / "manifest.json"))
        << "the pack is older than the manifest: rebuild";
    // The counts are fixed on purpose to this manifest: adding or removing an entry means changing
    // the number here as well.
    EXPECT_EQ(manifest()["pictures"].size(), 142u);
    EXPECT_EQ(manifest()["armatures"].size(), 14u);
    EXPECT_EQ(manifest()["sounds"].size(), 49u);
    std::uintmax_t bytes = 0;
    for (const auto& f : fs::recursive_directory_iterator(kPack))
        if (f.is_regular_file()) bytes += f.file_size();
    // The sum covers every regular file in the pack, the manifest copy included; the limit is
    // 41,943,040 bytes.
    EXPECT_LE(bytes, 40u * 1024 * 1024) << "the pack must stay under 40 MB";
}

// Decodes the real file and compares its pixels with the manifest, so the tests below can take
// sizes from the manifest alone without opening pictures.
TEST_F(ResourcePack, EveryPictureDecodesAtItsManifestSize) {
    for (const auto& e : manifest()["pictures"]) {
        const std::string path = e["path"];
        engine::Image image = engine::readImage((kPack / path).string());
        ASSERT_FALSE(image.empty()) << path;
        EXPECT_EQ(image.width, e["size"][0].get<int>()) << path;
        EXPECT_EQ(image.height, e["size"][1].get<int>()) << path;
    }
}

TEST_F(ResourcePack, ManifestSizesReachTheEngine) {
    auto size = engine::manifestSizeFor("UI/wave text/wave_no.png");
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(*size, engine::Size(780, 64));
    EXPECT_FALSE(engine::manifestSizeFor("UI/no_such_picture.png").has_value());
    EXPECT_EQ(engine::ResourceManifest::pack().armatureFiles().size(), 14u);
    // An armature whose file was never loaded stands in at the manifest's size.
    engine::RefPtr<engine::Armature> tank(engine::Armature::create("ene05_ani"));
    // Holds only while nothing in this process has loaded ene05_ani.
    // EveryArmatureLoadsWithEveryAnimation loads all the files into the shared store, so it has to
    // come after this test.
    EXPECT_TRUE(tank->isPlaceholder());
    EXPECT_EQ(tank->getContentSize(), engine::Size(180, 190));
}

// Sizes the layout and the hit tests rely on.
TEST_F(ResourcePack, PictureSizesKeepTheLayoutRules) {
    struct Exact {
        const char* path;
        float w, h;
    };
    for (Exact e : {Exact{"UI/black.png", 1, 1}, Exact{"UI/white.png", 1, 1},
                    Exact{"Ads/none.png", 1, 1}, Exact{"UI/wave text/wave_no.png", 780, 64}})
        EXPECT_EQ(sizeOf(e.path), engine::Size(e.w, e.h)) << e.path;
    // Only the width is fixed; the height is free to change.
    EXPECT_EQ(sizeOf("UI/warning_sign_back.png").width, 1);

    // Compares both dimensions and prints the two paths, since the sizes alone would not tell
    // which pair failed.
    auto same = [](const char* a, const char* b) {
        EXPECT_EQ(sizeOf(a), sizeOf(b)) << a << " vs " << b;
    };
    same("UI/btn_continue_tab_used.png", "UI/btn_continue_tab.png");
    same("UI/btn_super_attack_mask.png", "UI/btn_super_attack_shade.png");
    same("UI/item icon/item_shade_mask.png", "UI/item icon/item_shade.png");
    same("UI/warning_sign_text_jp.png", "UI/warning_sign_text.png");
    // Each stem gives a pair, such as UI/hp_item_notice_jp.png and UI/hp_item_notice.png. The
    // temporary strings behind c_str() live until the call to same returns.
    for (const char* p :
         {"UI/shield_item_notice", "UI/hp_item_notice", "UI/frame_global_ranking",
          "UI/Char name/main01_name", "tutorial/tutor_text01", "tutorial/tutor_text02",
          "tutorial/tutor_text03", "tutorial/tutor_text04"})
        same((std::string(p) + "_jp.png").c_str(), (std::string(p) + ".png").c_str());

    EXPECT_LE(sizeOf("UI/warning_sign_text.png").width, sizeOf("UI/ready.png").width);
    // The mask has to be at least as large as the frame in both directions, hence two checks.
    EXPECT_GE(sizeOf("UI/result_mask.png").width, sizeOf("UI/frame_result.png").width);
    EXPECT_GE(sizeOf("UI/result_mask.png").height, sizeOf("UI/frame_result.png").height);
    EXPECT_LE(sizeOf("UI/frame_global_ranking.png").width, 500);
    EXPECT_LE(sizeOf("UI/Char name/main01_name.png").width, 400);
    EXPECT_GE(sizeOf("UI/warning_sign_stripe.png").width, 768);  // the widest visible screen
    EXPECT_LE(sizeOf("UI/btn_continue_tab.png").width, 160);
    EXPECT_LE(sizeOf("UI/btn_upgrade_tab.png").width, 180);
    EXPECT_LE(sizeOf("UI/btn_no.png").width, 100);
    EXPECT_LE(sizeOf("UI/btn_yes.png").width, 100);
    EXPECT_LE(sizeOf("UI/btn_home.png").width, 130);
}

// Lane zones are tested with truncated positions and sizes, half sizes by integer division and
// strict edges; no two zones (nor the super button) may share a point.
TEST_F(ResourcePack, LaneZonesAndTheSuperButtonDoNotOverlap) {
    // A button picture and the centre it is placed at; the extent comes from the manifest.
    struct Zone {
        std::string path;
        float cx, cy;
    };
    const float cx = 320;
    // The offsets are not mirrored: the second zone lies 150 left of the centre, the fourth 140
    // right. Moving or enlarging one button can therefore cause an overlap on one side only.
    std::vector<Zone> zones = {
        {"2_Game/btn_direction1.png", cx - 220, 180}, {"2_Game/btn_direction2.png", cx - 150, 310},
        {"2_Game/btn_direction3.png", cx, 370},       {"2_Game/btn_direction4.png", cx + 140, 310},
        {"2_Game/btn_direction5.png", cx + 220, 180}, {"UI/btn_super_attack.png", cx, 200}};
    struct Box {
        int x0, y0, x1, y1;
    };
    std::vector<Box> boxes;
    for (const Zone& z : zones) {
        engine::Size s = sizeOf(z.path);
        // An unlisted picture would make an empty box that could pass the overlap check unnoticed.
        ASSERT_GT(s.width, 0) << z.path;
        // Truncates first and halves second: a picture 101 wide gets hw = 50, and around x = 320
        // its box runs from 270 to 370.
        int hw = int(s.width) / 2, hh = int(s.height) / 2;
        boxes.push_back({int(z.cx) - hw, int(z.cy) - hh, int(z.cx) + hw, int(z.cy) + hh});
    }
    // boxes keeps the order of zones, so one index serves both. Starting j at i + 1 compares each
    // pair once and never a box with itself: 15 pairs for the six zones.
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const Box &a = boxes[i], &b = boxes[j];
            // Strict comparisons let boxes touch: one ending at x = 270 and another starting there
            // share no point under the strict hit test.
            bool overlap = a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
            EXPECT_FALSE(overlap) << zones[i].path << " and " << zones[j].path;
        }
}

TEST_F(ResourcePack, EveryArmatureLoadsWithEveryAnimation) {
    auto* store = engine::ArmatureDataManager::getInstance();
    for (const auto& a : manifest()["armatures"]) {
        const std::string path = a["path"], name = a["name"];
        // Must come before create, which answers with a placeholder for an armature whose file is
        // not loaded.
        store->addArmatureFileInfo(path);
        ASSERT_TRUE(store->isFileLoaded(path)) << path;
        engine::RefPtr<engine::Armature> armature(engine::Armature::create(name));
        ASSERT_FALSE(armature->isPlaceholder()) << name;
        EXPECT_EQ(armature->getContentSize(),
                  engine::Size(a["size"][0].get<float>(), a["size"][1].get<float>()))
            << name;
        engine::ArmatureAnimation* anim = armature->getAnimation();
        for (const auto& m : a["animations"]) {
            const std::string movement = m["name"];
            // The checks that follow read the state of the movement just started, so play has to
            // come first in each round.
            anim->play(movement);
            ASSERT_TRUE(anim->isPlaying()) << name << ":" << movement;
            EXPECT_EQ(anim->getFrameCount(), m["frames"].get<int>()) << name << ":" << movement;
            EXPECT_EQ(anim->isLooping(), m["loop"].get<bool>()) << name << ":" << movement;
            // Samples one frame in the middle, for example frame 49 of 99, as proof that the
            // movement draws something there.
            anim->gotoAndPause(anim->getFrameCount() / 2);
            EXPECT_FALSE(armature->currentPose().empty())
                << name << ":" << movement << " draws nothing";
            // Every twin has its main animation's length.
            const std::string suffix = "_shade";
            // The length test leaves out a movement called just "_shade", whose main name would be
            // empty. For "run_shade" the main name is "run".
            if (movement.size() > suffix.size() && movement.ends_with(suffix)) {
                std::string main = movement.substr(0, movement.size() - suffix.size());
                // A twin without a main animation is accepted; there is no length to compare it
                // with.
                if (anim->hasMovement(main)) {
                    EXPECT_EQ(anim->getMovementFrameCount(main), anim->getFrameCount())
                        << name << ":" << movement;
                }
            }
        }
    }
}

// Counts the battle's timers depend on; a file that disagrees ends animations at the wrong time.
TEST_F(ResourcePack, AnimationLengthsMatchTheTimers) {
    // One expected movement: its armature, its name, its length in frames and whether it repeats.
    struct Expect {
        const char* armature;
        const char* movement;
        int frames;
        bool loop;
    };
    // These numbers are written out instead of read from the manifest. The test above only shows
    // that files and manifest agree; this table still fails when both change together.
    const Expect table[] = {
        {"main01_ani", "reload", 60, false},
        {"main01_ani", "hit", 40, false},
        {"main01_ani", "die", 60, false},
        {"main01_ani", "basic_shadow", 60, true},
        {"ene01_ani", "attack_start", 24, false},
        {"ene01_ani", "die", 47, false},
        {"ene02_ani", "attack_start", 88, false},
        {"ene02_ani", "attack_hit", 95, false},
        {"ene03_ani", "die", 75, false},
        {"ene04_ani", "jump_start", 45, false},
        {"ene04_ani", "bomb_explode", 85, false},
        {"ene05_ani", "run", 99, true},
        {"ene05_ani", "die", 135, false},
        {"ene06_ani", "tele_air_in", 40, false},
        {"ene07_ani", "attack_start", 26, false},
        {"ene08_ani", "attack_start", 59, false},
        {"ene09_ani", "box_open", 43, false},
        {"ene10_ani", "attack_angle_start", 79, false},
        {"ene10_ani", "attack_down_hit_glow", 25, false},
        {"boss01_ani", "die", 230, false},
        {"boss01_ani", "appear", 114, false},
        {"boss01_ani", "orb01_appear", 25, false},
        {"boss03_ani", "main_appear", 209, false},
        {"boss03_ani", "main_idle", 60, true},
        {"boss03_ani", "arm_cannon_start", 187, false},
        {"boss03_ani", "light_ball_explode", 65, false},
        {"effect_library", "human_hit1", 20, false},
        {"effect_library", "mech_hit_crt2", 29, false},
        {"effect_library", "human_die", 50, false},
        {"effect_library", "mech_die", 35, false},
        {"effect_library", "player_shield", 24, false},
        {"effect_library", "dazed", 60, true},
        {"effect_library", "item_hp_+1_jp", 60, false},
        {"effect_library", "title", 270, false},
        {"effect_library", "tutor_indicator", 40, true},
    };
    // Loads the files itself, so the test also passes when it is run alone.
    auto* store = engine::ArmatureDataManager::getInstance();
    for (const auto& a : manifest()["armatures"])
        store->addArmatureFileInfo(a["path"].get<std::string>());
    for (const Expect& e : table) {
        auto data = store->getArmatureData(e.armature);
        ASSERT_TRUE(data) << e.armature;
        // Null for an unknown movement, hence the fatal check before m is used.
        const engine::ArmatureMovement* m = data->findMovement(e.movement);
        ASSERT_NE(m, nullptr) << e.armature << ":" << e.movement;
        EXPECT_EQ(m->frameCount, e.frames) << e.armature << ":" << e.movement;
        EXPECT_EQ(m->loop, e.loop) << e.armature << ":" << e.movement;
    }
}

TEST_F(ResourcePack, FontsAreTrueTypeAndCoverTheirTexts) {
    // The 95 printable ASCII characters, from space (0x20) to '~' (0x7E).
    const std::string ascii = [] {
        std::string s;
        for (char c = 0x20; c < 0x7f; ++c) s += c;
        return s;
    }();
    // The list is not derived from the localized files: a new character in a text is covered only
    // once it is added here.
    const std::string japanese =
        "、。あかきくこさしすたつてでとにのはふまめもやらるれわをアィイカキクグゲコサシジスタダッツ"
        "テトパフブベムメヤュラリ"
        "ルレワンー乱了位倍全力加効動反各向器回国在填増士失始少帝延弾後必拳援撃支攻放政数敵方時暴果"
        "次武決浪減無率現画発確"
        "秒終自薬補要見貫軍通遠銃長開間限騎％：？";
    // needs is a std::string by value because it holds the result of a concatenation that would
    // otherwise be gone before the loop uses it.
    struct Font {
        const char* path;
        std::string needs;
    };
    for (const Font& f : {Font{"fonts/AGENCYB.TTF", ascii + "∞"}, Font{"fonts/Ariel.ttf", ascii},
                          Font{"fonts/logotypejp_mp_m.ttf", ascii + japanese}}) {
        std::string data = readFile(kPack / f.path);
        ASSERT_FALSE(data.empty()) << f.path;
        std::set<uint32_t> cmap;
        ASSERT_TRUE(fontcheck::readCharacterMap(data, cmap)) << f.path << " is not a TrueType font";
        std::vector<uint32_t> missing;
        // Collects all the missing characters before failing, so that the message can give their
        // number as well as the first one.
        for (uint32_t cp : fontcheck::codepoints(f.needs))
            if (!cmap.count(cp)) missing.push_back(cp);
        EXPECT_TRUE(missing.empty())
            << f.path << " lacks " << missing.size() << " characters, the first U+" << std::hex
            << (missing.empty() ? 0 : missing[0])
            << " (the Japanese font comes from fonts-vlgothic; the fallback "
               "Droid Sans Fallback has no ASCII)";
    }
}

TEST_F(ResourcePack, SoundsExistInTheirExtensionsContainer) {
    for (const auto& s : manifest()["sounds"]) {
        const std::string path = s["path"];
        std::string data = readFile(kPack / path);
        // The size check is fatal because the code below reads up to byte 11 without testing the
        // length again.
        ASSERT_GE(data.size(), 16u) << path;
        // Plain char may be signed, and then a 0xFF byte would never equal 0xFF.
        const auto* b = reinterpret_cast<const unsigned char*>(data.data());
        // The comparison is case-sensitive: ".MP3" ends in the failure branch.
        std::string ext = fs::path(path).extension().string();
        if (ext == ".mp3") {
            // An MP3 may start with an ID3 tag or directly with an audio frame.
            bool id3 = data.compare(0, 3, "ID3") == 0;
            // A frame starts with eleven set bits. With the bytes FF FB, FB & E0 gives E0, so the
            // mask ignores the five lower bits, which vary by format.
            bool frameSync = b[0] == 0xFF && (b[1] & 0xE0) == 0xE0;
            EXPECT_TRUE(id3 || frameSync) << path;
        } else if (ext == ".ogg") {
            EXPECT_EQ(data.compare(0, 4, "OggS"), 0) << path;
        } else if (ext == ".wav") {
            EXPECT_EQ(data.compare(0, 4, "RIFF"), 0) << path;
            // RIFF also wraps other kinds of data, so the form type is needed too. It follows the
            // four size bytes, which are not checked.
            EXPECT_EQ(data.compare(8, 4, "WAVE"), 0) << path;
        } else {
            ADD_FAILURE() << "unexpected sound format " << path;
        }
    }
}

TEST_F(ResourcePack, LocalizedTextsHoldTheSameKeysInBothLanguages) {
    const std::set<std::string> required = {
        "NOTIFICATION_DAY_1", "RANKING_ALERT", "CLOSE_BTN",         "GET_REWARD",
        "NEW_REFRESH",        "NOTICE_TEXT",   "CANCEL_TEXT",       "INSTALL_TEXT",
        "APP_NAME",           "SHARE_DESC",    "SHARE_DESC_RESULT", "SHARE_URL_AND"};
    std::map<std::string, std::set<std::string>> keys;
    for (const char* file : {"localized_en.json", "localized_ja.json"}) {
        // A missing or broken file gives a discarded value, which is no object, so the next line
        // fails with the file's name.
        json doc = json::parse(readFile(kPack / file), nullptr, false);
        ASSERT_TRUE(doc.is_object()) << file;
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            EXPECT_TRUE(it.value().is_string()) << file << ":" << it.key();
            EXPECT_FALSE(it.value().get<std::string>().empty()) << file << ":" << it.key();
            keys[file].insert(it.key());
        }
    }
    // Since the two key sets must be equal, the required keys are looked up in the English set
    // only.
    EXPECT_EQ(keys["localized_en.json"], keys["localized_ja.json"]);
    for (const std::string& k : required) EXPECT_TRUE(keys["localized_en.json"].count(k)) << k;
    // Callers put "http://" in front of the link themselves.
    json en = json::parse(readFile(kPack / "localized_en.json"));
    // A scheme inside the text would end up doubled in the finished link.
    EXPECT_EQ(en["SHARE_URL_AND"].get<std::string>().find("://"), std::string::npos);
}

// --- the game's code against the manifest -------------------------------------------------------

// Whether `path` is one the printf-style `format` can produce ("Enemy/ene%02d_ani/..."): %s
// stands for any text, the numeric conversions for an optionally signed run of digits.
bool formatMatches(const std::string& format, size_t f, const std::string& path, size_t p) {
    // Both sides have to end together; a path with text left over is no match.
    if (f == format.size()) return p == path.size();
    // Ordinary characters must be equal. A '%' that ends the format has no conversion and counts
    // as ordinary too.
    if (format[f] != '%' || f + 1 == format.size()) {
        return p < path.size() && path[p] == format[f] && formatMatches(format, f + 1, path, p + 1);
    }
    // Skips flags, width, precision and length, so "%02d" has kind 'd'. The width is not enforced:
    // "7" and "007" match as well as "07".
    size_t conv = f + 1;
    while (conv < format.size() && std::strchr("-+ #0123456789.lh", format[conv])) ++conv;
    if (conv == format.size()) return false;
    char kind = format[conv];
    size_t next = conv + 1;
    if (kind == '%')
        return p < path.size() && path[p] == '%' && formatMatches(format, next, path, p + 1);
    if (kind == 's') {
        // Tries every length from empty to the rest of the path. The end position is included so
        // that a %s can match nothing at the end.
        for (size_t q = p; q <= path.size(); ++q)
            if (formatMatches(format, next, path, q)) return true;
        return false;
    }
    // Every conversion other than %% and %s is handled as a number from here on.
    size_t q = p;
    if (q < path.size() && path[q] == '-') ++q;
    size_t digits = q;
    while (q < path.size() && std::isdigit(static_cast<unsigned char>(path[q]))) ++q;
    // At least one digit is needed, which is why "hp_bar_%dseg" does not match "hp_bar_seg".
    if (q == digits) return false;
    // Takes the longest run first, then gives digits back: "%d1" against "21" fails with 21 taken
    // and succeeds once the 1 is left for the format.
    for (size_t r = q; r > digits; --r)
        if (formatMatches(format, next, path, r)) return true;
    return false;
}

// Starts at both beginnings, so the format has to cover the whole path and not just a part of it.
bool formatMatches(const std::string& format, const std::string& path) {
    return formatMatches(format, 0, path, 0);
}

// A small scanner that passes over comments and character literals, so that a quote inside them
// does not open a string. Adjacent literals come out as separate entries.
std::vector<std::string> stringLiterals(const std::string& source) {
    std::vector<std::string> out;
    for (size_t i = 0; i < source.size(); ++i) {
        if (source[i] == '/' && i + 1 < source.size() && source[i + 1] == '/') {  // line comment
            i = source.find('\n', i);
            // Without the break, the loop's increment would turn npos into 0 and start the scan
            // over.
            if (i == std::string::npos) break;
            continue;
        }
        if (source[i] == '/' && i + 1 < source.size() && source[i + 1] == '*') {
            i = source.find("*/", i + 2);
            if (i == std::string::npos) break;
            // Moves onto the closing slash; otherwise that slash could be read as the start of
            // another comment.
            ++i;
            continue;
        }
        if (source[i] == '\'') {  // character literal: skip '"' and friends
            // The search starts behind the character itself. In '\'' the closing quote is at i +
            // 3, and starting at i + 2 would stop at the escaped one.
            size_t end = source.find('\'', i + (source[i + 1] == '\\' ? 3 : 2));
            // A closing quote farther away than 4 belongs to something else; then only this
            // apostrophe is skipped and the scan goes on behind it.
            if (end != std::string::npos && end - i <= 4) i = end;
            continue;
        }
        if (source[i] != '"') continue;
        std::string lit;
        size_t j = i + 1;
        // A newline also ends the literal, so an unbalanced quote spoils one line at most.
        for (; j < source.size() && source[j] != '"' && source[j] != '\n'; ++j) {
            // Drops the backslash and keeps the next character as it stands, so an escaped quote
            // does not end the literal.
            if (source[j] == '\\' && j + 1 < source.size()) ++j;
            lit += source[j];
        }
        out.push_back(lit);
        // Leaves i on the closing quote; the increment then steps past it, or it would open a new
        // literal.
        i = j;
    }
    return out;
}

// The name must be longer than the extension, so ".png" alone does not count. Case matters, which
// is why both .ttf and .TTF are listed.
bool hasResourceExtension(const std::string& s) {
    for (const char* ext :
         {".png", ".jpg", ".ExportJson", ".ttf", ".TTF", ".mp3", ".ogg", ".wav", ".json"})
        if (s.size() > std::strlen(ext) && s.ends_with(ext)) return true;
    return false;
}

// Files the program writes, and name fragments that are not paths.
bool isNotAPackPath(const std::string& s) {
    static const std::set<std::string> written = {"houseads.png", "nodeshot.png", "screenshot.png",
                                                  "manifest.json"};
    // A leading '.', '-' or '_' marks a piece to be appended to a name, such as "_jp.png"; "://"
    // marks a web address.
    return written.count(s) || s[0] == '.' || s[0] == '-' || s[0] == '_' ||
           s.find("://") != std::string::npos;
}

// A literal names a pack file when it is a manifest path, or a printf format of one. A bare file
// name (no folder) stands for the last component of a path: the code puts the folder in front.
bool namesAPackFile(const std::string& literal, const std::set<std::string>& known) {
    // One slash is enough to require the full path: "gun_fire01.mp3" matches
    // sounds/SFX/gun_fire01.mp3, but "SFX/gun_fire01.mp3" does not.
    const bool bare = literal.find('/') == std::string::npos;
    return std::any_of(known.begin(), known.end(), [&](const std::string& path) {
        const std::string target = bare ? fs::path(path).filename().string() : path;
        return literal.find('%') == std::string::npos ? target == literal
                                                      : formatMatches(literal, target);
    });
}

TEST_F(ResourcePack, EveryResourceTheGameNamesIsInTheManifest) {
    const std::set<std::string> known = manifestPaths();
    // TORVANELLE_CLASSES_DIR points the scan at another tree (a branch's checkout).
    const char* other = std::getenv("TORVANELLE_CLASSES_DIR");
    // A variable that is set but empty counts as unset.
    const fs::path classes = other && *other ? fs::path(other) : kRepo / "Classes";
    // Fatal, because iterating over a missing directory would throw.
    ASSERT_TRUE(fs::is_directory(classes));
    int checked = 0;
    for (const auto& entry : fs::recursive_directory_iterator(classes)) {
        if (!entry.is_regular_file()) continue;
        std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        for (const std::string& lit : stringLiterals(readFile(entry.path()))) {
            // Names put together from pieces without an extension are not checked; only literals
            // that end like a resource file are.
            if (!hasResourceExtension(lit) || isNotAPackPath(lit)) continue;
            ++checked;
            EXPECT_TRUE(namesAPackFile(lit, known)) << entry.path().filename() << " names \"" << lit
                                                    << "\", which no manifest path matches";
        }
    }
    // Puts the number in the test report, where a scan that found few or no literals shows up.
    RecordProperty("resource_literals_checked", checked);
}

// Tests the scanner and the matcher on fixed strings, so it needs neither the pack nor the
// fixture.
TEST(ResourceLiteralScan, FindsLiteralsAndFormats) {
    auto lits = stringLiterals(
        "a = \"UI/ready.png\"; // \"UI/nope.png\"\nb(\"x\\\"y.png\"); c = '\"'; d(\"%d.mp3\");");
    // Three literals: the one in the line comment is skipped, and the '"' character does not open
    // a string.
    ASSERT_EQ(lits.size(), 3u);
    EXPECT_EQ(lits[0], "UI/ready.png");
    EXPECT_EQ(lits[1], "x\"y.png");
    EXPECT_TRUE(formatMatches("Enemy/ene%02d_ani/ene%02d_ani.ExportJson",
                              "Enemy/ene07_ani/ene07_ani.ExportJson"));
    // Here %s takes "_jp"; in the next check it takes nothing.
    EXPECT_TRUE(formatMatches("tutorial/tutor_text%02d%s.png", "tutorial/tutor_text03_jp.png"));
    EXPECT_TRUE(formatMatches("tutorial/tutor_text%02d%s.png", "tutorial/tutor_text03.png"));
    EXPECT_FALSE(formatMatches("UI/hp_bar_%dseg.png", "UI/hp_bar_frame.png"));
    EXPECT_FALSE(formatMatches("UI/hp_bar_%dseg.png", "UI/hp_bar_seg.png"));
    const std::set<std::string> known = {"sounds/SFX/gun_fire01.mp3",
                                         "UI/item icon/item_HP_+1.png"};
    EXPECT_TRUE(namesAPackFile("gun_fire01.mp3", known));
    EXPECT_TRUE(namesAPackFile("gun_fire%02d.mp3", known));
    EXPECT_TRUE(namesAPackFile("UI/item icon/item_HP_+1.png", known));
    EXPECT_FALSE(namesAPackFile("SFX/gun_fire01.mp3", known));
    // Fails on case alone: the path has "HP" where the literal has "hp".
    EXPECT_FALSE(namesAPackFile("item_hp_+1.png", known));
}

}  // namespace

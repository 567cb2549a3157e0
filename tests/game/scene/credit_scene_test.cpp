/*
 * Runs the credit scene and checks its layout, its choice of ad banner and its way back to the
 * title. The layout tests find nodes by name, so the names count as much as the positions. The
 * banner name depends on the current language and on what the Java side answers about the device,
 * both of which the tests set themselves.
 */
#include "GameEngine/AdsBanner.h"
#include "GameEngine/AdsManager.h"
#include "engine/device.h"
#include "engine/menu.h"
#include "engine/menu_item.h"
#include "scene/CreditScene.h"
#include "scene_env.h"

namespace {

using CreditSceneTest = SceneTest;

TEST_F(CreditSceneTest, LaysOutTitleFrameAndHomeButton) {
    CreditScene* layer = run<CreditScene>(CreditScene::scene(), "CreditLayer");
    ASSERT_NE(nullptr, layer);
    const float cx = Game::SCREEN_CENTER.x;
    struct Expected {
        const char* name;
        engine::Vec2 at;
        int z;
    };
    for (const Expected& e :
         {Expected{"title", {cx - 140, 900}, 20}, Expected{"frame", {cx, 480}, 30}}) {
        engine::Node* node = layer->getChildByName(e.name);
        ASSERT_NE(nullptr, node) << e.name;
        EXPECT_EQ(e.at.x, node->getPosition().x) << e.name;
        EXPECT_EQ(e.at.y, node->getPosition().y) << e.name;
        EXPECT_EQ(e.z, node->getLocalZOrder()) << e.name;
    }
    engine::Node* menu = layer->getChildByName("menu");
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ(35, menu->getLocalZOrder());
    // The menu sits at the origin, so the home button's position inside it is also its position in
    // the layer.
    EXPECT_EQ(0, menu->getPosition().x);
    EXPECT_EQ(0, menu->getPosition().y);
    engine::Node* home = menu->getChildByName("home");
    ASSERT_NE(nullptr, home);
    EXPECT_EQ(cx + 220, home->getPosition().x);
    EXPECT_EQ(900, home->getPosition().y);
}

TEST_F(CreditSceneTest, BannerNameByLanguageThenDeviceSize) {
    struct Case {
        engine::LanguageType language;
        bool tablet;
        bool methodMissing;
        const char* banner;
    };
    // Japanese gives "1" on tablets and phones alike. In English the tablet answer picks the name,
    // and when the isTablet method is missing the phone name is used even though the tablet flag
    // is set.
    const Case cases[] = {
        {engine::LanguageType::JAPANESE, true, false, "1"},
        {engine::LanguageType::JAPANESE, false, false, "1"},
        {engine::LanguageType::ENGLISH, true, false, "Banner-Tablet"},
        {engine::LanguageType::ENGLISH, false, false, "Banner-Phone"},
        {engine::LanguageType::ENGLISH, true, true, "Banner-Phone"},
    };
    for (const Case& c : cases) {
        engine::Device::setCurrentLanguage(c.language);
        env.side.setTablet(c.tablet);
        env.side.setMethodMissing("isTablet", c.methodMissing);
        EXPECT_EQ(c.banner, CreditScene::bannerName())
            << "tablet " << c.tablet << " missing " << c.methodMissing;
    }
    // Put back because the language is set through a static call and is not tied to this test.
    env.side.setMethodMissing("isTablet", false);
    engine::Device::setCurrentLanguage(engine::LanguageType::ENGLISH);
}

TEST_F(CreditSceneTest, EnteringShowsThePhoneBanner) {
    AdsBanner* phone = AdsManager::getInstance()->getBanner("Banner-Phone");
    ASSERT_NE(nullptr, phone);
    // Hidden first, so that finding it visible afterwards shows that entering the scene brought it
    // up.
    AdsManager::getInstance()->hideBanner("Banner-Phone");
    run<CreditScene>(CreditScene::scene(), "CreditLayer");
    EXPECT_TRUE(phone->isVisible());
}

TEST_F(CreditSceneTest, HomePlaysTheButtonSoundAndGoesToTheTitleOnce) {
    CreditScene* layer = run<CreditScene>(CreditScene::scene(), "CreditLayer");
    ASSERT_NE(nullptr, layer);
    layer->homeBtnCallback(nullptr);
    // The second press still plays its sound, but it must not disturb the change to the title
    // begun by the first.
    layer->homeBtnCallback(nullptr);
    EXPECT_EQ(2, effectsPlayed("sounds/SFX/button_press.mp3"));
    step(2);
    EXPECT_EQ("TitleScene", runningSceneName());
}

}  // namespace

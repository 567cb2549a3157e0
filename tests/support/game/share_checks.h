#pragma once

// What a screen's share button must hand to the share sheet: the game's share texts with the
// screen's own description, and "nodeshot.png" in the writable folder at the shot node's size.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "GameEngine/LocalizedString.h"
#include "engine/file_utils.h"
#include "engine/geometry.h"
#include "engine/image.h"
#include "platform/java_side.h"

inline void expectNodeShotShare(const platform::JavaSide::ShareInfo& info,
                                const char* descriptionKey, engine::Size shotSize) {
    EXPECT_EQ(LocalizedString(descriptionKey, "ERROR"), info.text);
    EXPECT_EQ(LocalizedString("APP_NAME", "ERROR"), info.title);
    EXPECT_EQ("http://" + LocalizedString("SHARE_URL_AND", "ERROR"), info.link);
    EXPECT_EQ(
        std::filesystem::path(engine::FileUtils::getInstance()->getWritablePath() + "nodeshot.png")
            .lexically_normal(),
        std::filesystem::path(info.picture).lexically_normal());
    const engine::Image picture = engine::readImage(info.picture);
    EXPECT_EQ(static_cast<int>(shotSize.width), picture.width);
    EXPECT_EQ(static_cast<int>(shotSize.height), picture.height);
}

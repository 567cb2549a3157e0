#pragma once

#include <string>

#include "engine/ui_button.h"

// A button whose child nodes follow its press zoom: while pressed they take the scale
// 1 + the zoom scale, otherwise 1.
class SmartButton : public engine::ui::Button {
public:
    // Null when set-up fails; handed to reference counting like every engine object.
    static SmartButton* create();
    static SmartButton* create(
        const std::string& normalImage, const std::string& selectedImage = "",
        const std::string& disableImage = "",
        engine::ui::TextureResType texType = engine::ui::TextureResType::LOCAL);

    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;

protected:
    SmartButton() = default;
    ~SmartButton() override = default;

private:
    void scaleChildren(float scale);
};

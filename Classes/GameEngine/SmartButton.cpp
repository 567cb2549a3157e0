/*
 * Builds a button and carries its press state over to its children. Each state handler first runs
 * the base Button's own, then scaleChildren gives the children the matching size.
 */
#include "GameEngine/SmartButton.h"

SmartButton* SmartButton::create() { return create("", "", ""); }

SmartButton* SmartButton::create(const std::string& normalImage, const std::string& selectedImage,
                                 const std::string& disableImage,
                                 engine::ui::TextureResType texType) {
    if (texType != engine::ui::TextureResType::LOCAL) return nullptr;
    auto* button = new SmartButton();
    if (!button->init()) {
        // Not yet autoreleased at this point, so it is deleted directly.
        delete button;
        return nullptr;
    }
    button->loadTextures(normalImage, selectedImage, disableImage, texType);
    button->autorelease();
    return button;
}

void SmartButton::scaleChildren(float scale) {
    for (engine::Node* child : getChildren()) {
        // A running action could otherwise overwrite the scale; actions unrelated to scaling end
        // too.
        child->stopAllActions();
        child->setScale(scale);
    }
}

void SmartButton::onPressStateChangedToNormal() {
    Button::onPressStateChangedToNormal();
    scaleChildren(1.0f);
}

void SmartButton::onPressStateChangedToPressed() {
    Button::onPressStateChangedToPressed();
    scaleChildren(1.0f + getZoomScale());
}

void SmartButton::onPressStateChangedToDisabled() {
    Button::onPressStateChangedToDisabled();
    scaleChildren(1.0f);
}

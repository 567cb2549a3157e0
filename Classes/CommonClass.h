#pragma once

#include <string>

#include "engine/geometry.h"

namespace engine {
class Node;
}

// Base of every actor of the battle: the hero and every enemy and boss part. The visuals belong to
// the scene tree (rootNode), not to the object.
class CommonClass {
public:
    CommonClass() = default;
    CommonClass(const CommonClass&) = delete;
    CommonClass& operator=(const CommonClass&) = delete;
    // Virtual: owners delete actors through base pointers.
    virtual ~CommonClass() = default;

    virtual void turnOnShade() {}
    virtual void turnOffShade() {}
    virtual float getCollisionX();
    virtual float getCollisionY();
    virtual void pauseAnimation() {}
    virtual void resumeAnimation() {}
    virtual void gameEnd() {}

    float getPosX() const { return posX; }
    float getPosY() const { return posY; }
    float getWidth() const { return width; }
    float getHeight() const { return height; }
    float getCenterX() const { return posX; }
    float getCenterY() const { return posY + height / 2; }
    void setPos(float x, float y);

    // Hit feedback at (x, y) in the actor's own coordinates ((0, 0) is its feet): a sound, then a
    // jittered spark that moves with the actor. enemyType 0 is human, any other value mech.
    void playHitEffect(int enemyType, bool critical, float x, float y);
    void playDieEffect(int enemyType, float x, float y);
    // End call for actions: removes the node from its parent with clean-up.
    void removeNode(engine::Node* node);

    engine::Node* rootNode = nullptr;
    float posX = 0;
    float posY = 0;
    float width = 0;
    float height = 0;
    std::string armatureFile;
    std::string animationName;
    bool shadeOn = false;
    bool animationPaused = false;
    engine::Node* collisionNode = nullptr;
};

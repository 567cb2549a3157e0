#pragma once

#include <vector>

namespace engine {
class Event;
class Label;
class Node;
class Ref;
class Touch;
}  // namespace engine

// The result screen: wave reached, kills, bullets used, score with the best-score record and the
// global rank; restart in place or home.
class ResultMenu {
public:
    ResultMenu();
    virtual ~ResultMenu();

    static ResultMenu* getInstance();

    engine::Node* init(float x, float y);
    void showMenu(int heroType);
    void hideMenu();
    void removeSelf();
    void process(float dt);
    void showRank(int rank);
    void submitSCoreAfterSignedIn();

    void onTouchesBegan(const std::vector<engine::Touch*>&, engine::Event*) {}
    void onTouchesEnded(const std::vector<engine::Touch*>&, engine::Event*) {}
    void onTouchesMoved(const std::vector<engine::Touch*>&, engine::Event*) {}

    void restartBtnCallback(engine::Ref* sender);
    void homeBtnCallback(engine::Ref* sender);

    bool shown = false;
    bool newRecord = false;
    long bestScore = 0;
    engine::Node* rootNode = nullptr;
    engine::Label* nameLabel = nullptr;
    engine::Label* waveLabel = nullptr;
    engine::Label* killsLabel = nullptr;
    engine::Label* bulletsLabel = nullptr;
    engine::Label* scoreLabel = nullptr;
    engine::Label* bestLabel = nullptr;
    engine::Label* rankLabel = nullptr;

private:
    static ResultMenu* _instance;
};

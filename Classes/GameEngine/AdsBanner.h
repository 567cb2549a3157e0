#pragma once

#include <string>

// One banner of an ad network. `visible` is the state the game wants, not what the network
// shows: show(true)/hide(true) change it, show(false)/hide(false) only drive the network (the
// house-ad popup uses them to take a banner off screen and put it back).
class AdsBanner {
public:
    AdsBanner() = default;
    explicit AdsBanner(std::string name) : name(std::move(name)) {}
    virtual ~AdsBanner() = default;

    virtual void show(bool changeWanted);
    virtual void hide(bool changeWanted);

    void setVisible(bool wanted) { visible = wanted; }
    bool isVisible() const { return visible; }
    void setName(const std::string& text) { name = text; }
    std::string getName() const { return name; }

protected:
    std::string name = " ";
    bool visible = false;
};

// A banner of the plug-in kit's AdMob service, by name ("Banner-Phone", "Banner-Tablet",
// "IABRect").
class AdsBannerAdmob : public AdsBanner {
public:
    explicit AdsBannerAdmob(const std::string& name) : AdsBanner(name) {}
    void show(bool changeWanted) override;
    void hide(bool changeWanted) override;
};

// An Adstir banner on the Java side (Japanese devices); its name is the spot number as text.
class AdsBannerAdstir : public AdsBanner {
public:
    AdsBannerAdstir(const std::string& mediaId, const std::string& name, float x, float y,
                    float width, float height, float screenWidth, float screenHeight,
                    float frameWidth, float frameHeight, const std::string& alignment);
    void show(bool changeWanted) override;
    void hide(bool changeWanted) override;

    // The decimal number at the start of the text, read as a text stream reads it (leading
    // blanks skipped, stops at the first character that cannot continue it); -1 when the text
    // does not start with a number.
    static int stoi(const std::string& text);
};

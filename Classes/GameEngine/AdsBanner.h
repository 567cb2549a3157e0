#pragma once

#include <string>

// One banner of an ad network, shown and hidden by name.
class AdsBanner {
public:
    explicit AdsBanner(std::string name) : name(std::move(name)) {}
    virtual ~AdsBanner() = default;

    const std::string& getName() const { return name; }
    bool isVisible() const { return visible; }
    virtual void show() { visible = true; }
    virtual void hide() { visible = false; }

protected:
    std::string name;
    bool visible = false;
};

// A banner location of the plug-in kit's AdMob service ("Banner-Phone", "Banner-Tablet",
// "IABRect").
class AdsBannerAdmob : public AdsBanner {
public:
    explicit AdsBannerAdmob(const std::string& location);
    void show() override;
    void hide() override;
};

// An Adstir banner spot on the Java side (Japanese devices).
class AdsBannerAdstir : public AdsBanner {
public:
    AdsBannerAdstir(const std::string& mediaId, const std::string& spot, float x, float y,
                    float width, float height, float screenWidth, float screenHeight,
                    float frameWidth, float frameHeight, const std::string& alignment);
    void show() override;
    void hide() override;

private:
    int spotNumber;
};

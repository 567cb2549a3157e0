#pragma once

namespace engine {
class Node;
}

// The cut-in a boss shows once it has entered: a dark veil over the field and two pictures that
// slide in, stay and fade, all gone after 4 s. The holder is named kBossTitleName (a restart
// removes it) and added to `parent` at z 50000; the boss runs its own end of the cut-in on it.
// A picture that is missing is logged under `tag` and left out.
struct BossCutIn {
    const char* tag;
    const char* insertPicture;  // slides in from the right
    float insertEndX;           // where its left edge stops
    const char* titlePicture;   // slides in from the left, its left edge stopping at 20
};
engine::Node* showBossCutIn(engine::Node* parent, const BossCutIn& cutIn);

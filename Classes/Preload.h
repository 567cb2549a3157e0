#pragma once

// Loading ahead of the battle, so that neither its first frame nor a kind's first spawn reads
// or decodes a file.
namespace Preload {

// Queues what the coming screens show, screen by screen (the title, the tutorial on a first run,
// then the battle: the hero, the effects, every enemy kind and boss, the pack's pictures), and
// loads it from now on: the pictures on a worker thread, the rest a slice per frame. The
// splash's picture, and the tutorial's once it is over, are let go of.
void battleInBackground();
// Finishes at once what is still queued (a battle entered before the slices ran out); a no-op
// once everything is in, or when nothing was queued (a battle built without the splash, as in
// tests, loads as it goes).
void beforeBattle();
// The same before a wave spawns: its enemy kinds are in memory when the first one appears.
void beforeWave();

}  // namespace Preload

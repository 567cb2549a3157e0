#pragma once

// Loading ahead of the battle, so that neither its first frame nor a kind's first spawn reads
// or decodes a file.
namespace Preload {

// Queues everything a battle shows (the hero, the effects, every enemy kind and boss, the
// pack's pictures) and loads it a slice per frame from now on: the splash and title frames.
void battleInBackground();
// Finishes at once what is still queued (a battle entered before the slices ran out); a no-op
// once everything is in, or when nothing was queued (a battle built without the splash, as in
// tests, loads as it goes).
void beforeBattle();
// The same before a wave spawns: its enemy kinds are in memory when the first one appears.
void beforeWave();

}  // namespace Preload

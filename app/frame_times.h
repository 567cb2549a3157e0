#pragma once

#include <string>

// Per-frame time log for the desktop host ("--frame-times FILE").

// Starts timing every frame; the log is written to `path` by finishFrameTimes, else when the
// process ends. Only the first call counts.
void startFrameTimes(const std::string& path);
// Writes the log now (once); nothing when timing never started. False (logged) when the log could
// not be written in full.
bool finishFrameTimes();

#pragma once

// Per-frame time log for the desktop host ("--frame-times FILE").

// Takes "--frame-times FILE" out of argv (the rest keeps its order) and, when it was given,
// starts timing every frame; the log is written to FILE when the process ends. Returns the new
// argument count. A flag without a file name is left in place for the usual flag check.
int startFrameTimesFromFlag(int argc, char** argv);

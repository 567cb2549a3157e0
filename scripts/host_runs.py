"""What scripts/replay-set and scripts/screenshots share: the recorded first run, the battle's
lane buttons, the input lines of a tap, and the environment of a headless run of the host."""

import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TUTORIAL = os.path.join(ROOT, "tests", "fixtures", "tutorial", "first_run_input.txt")

# Design points (y up) of the five lane buttons, left to right.
LANES = [(100, 180), (170, 310), (320, 370), (460, 310), (540, 180)]


def tap(frame, x, y, hold=2, finger=0):
    suffix = f" {finger}" if finger else ""
    return [f"{frame} down {x} {y}{suffix}", f"{frame + hold} up {x} {y}{suffix}"]


def tutorial_lines():
    with open(TUTORIAL, encoding="utf-8") as f:
        return f.read().splitlines()


def headless_env():
    # Software video and no sound; none of the reader's own settings, data folder or log level.
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    for variable in ("TORVANELLE_SETTINGS", "TORVANELLE_WRITABLE_DIR", "TORVANELLE_LOG"):
        env.pop(variable, None)
    return env

"""The program's icon: five lanes fanning out from the hero's spot at the bottom of a night sky,
drawn once large and scaled down to the sizes desktops ask for."""

import math
import os

from PIL import Image, ImageChops, ImageDraw, ImageFilter

SIZES = (16, 24, 32, 48, 64, 128, 256, 512)
MASTER = 1024


def _sky(size):
    """A rounded square shading from deep blue at the top to violet at the bottom."""
    sky = Image.new("RGBA", (size, size))
    top, bottom = (14, 20, 58), (86, 34, 112)
    d = ImageDraw.Draw(sky)
    for y in range(size):
        t = y / (size - 1)
        d.line([(0, y), (size, y)], fill=tuple(round(a + (b - a) * t) for a, b in zip(top, bottom)) + (255,))
    mask = Image.new("L", (size, size), 0)
    ImageDraw.Draw(mask).rounded_rectangle((0, 0, size - 1, size - 1), radius=size // 6, fill=255)
    sky.putalpha(mask)
    return sky


def draw_icon():
    size = MASTER
    icon = _sky(size)
    hero = (size / 2, size * 0.84)
    # The lanes, as the battle's five direction buttons fan them: wide at the sides, up the middle.
    glow = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    g = ImageDraw.Draw(glow)
    for degrees in (-62, -31, 0, 31, 62):
        a = math.radians(degrees - 90)
        end = (hero[0] + math.cos(a) * size * 0.72, hero[1] + math.sin(a) * size * 0.72)
        g.line([hero, end], fill=(80, 220, 255, 255), width=size // 22)
    glow = glow.filter(ImageFilter.GaussianBlur(size / 60))
    icon.alpha_composite(glow)
    lines = ImageDraw.Draw(icon)
    for degrees in (-62, -31, 0, 31, 62):
        a = math.radians(degrees - 90)
        end = (hero[0] + math.cos(a) * size * 0.70, hero[1] + math.sin(a) * size * 0.70)
        lines.line([hero, end], fill=(225, 250, 255, 255), width=size // 64)
    # The hero's spot, and a shot's flash at the top of the middle lane.
    r = size * 0.085
    lines.ellipse((hero[0] - r, hero[1] - r, hero[0] + r, hero[1] + r), fill=(255, 204, 64, 255),
                  outline=(255, 245, 210, 255), width=size // 80)
    flash = (size / 2, size * 0.2)
    points = []
    for k in range(16):
        radius = size * (0.09 if k % 2 == 0 else 0.035)
        a = math.pi * k / 8
        points.append((flash[0] + math.cos(a) * radius, flash[1] + math.sin(a) * radius))
    lines.polygon(points, fill=(255, 240, 160, 255))
    # Nothing may stray outside the rounded square.
    mask = Image.new("L", (size, size), 0)
    ImageDraw.Draw(mask).rounded_rectangle((0, 0, size - 1, size - 1), radius=size // 6, fill=255)
    icon.putalpha(ImageChops.multiply(icon.getchannel("A"), mask))
    return icon


def build_icons(out):
    """icon/torvanelle-<N>.png for every size, under the pack root."""
    master = draw_icon()
    folder = os.path.join(out, "icon")
    os.makedirs(folder, exist_ok=True)
    written = []
    for n in SIZES:
        path = os.path.join(folder, "torvanelle-%d.png" % n)
        master.resize((n, n), Image.LANCZOS).save(path, optimize=False, compress_level=9)
        written.append(path)
    return written

"""Placeholder pictures drawn with PIL, one function per manifest kind."""

import math
import random

from PIL import Image, ImageDraw, ImageFilter, ImageFont

import fonts

LATIN_FONT = "DejaVu Sans:bold"
# Japanese captions mix in Latin letters and digits ("HP+1"), so the font must carry both.
JAPANESE_FONTS = ["VL PGothic", "Droid Sans Fallback"]

_fonts = {}


def caption_font_file(lang):
    patterns = JAPANESE_FONTS if lang == "ja" else [LATIN_FONT]
    path = next((p for p in map(fonts.find_family, patterns) if p), None)
    if path is None:
        raise SystemExit("resgen: no font for captions: install one of %s (scripts/install-deps)" % ", ".join(patterns))
    return path


def font(size, lang=None):
    key = (size, lang)
    if key not in _fonts:
        _fonts[key] = ImageFont.truetype(caption_font_file(lang), size)
    return _fonts[key]


def rgba(text):
    text = text.lstrip("#")
    if len(text) == 6:
        text += "ff"
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4, 6))


def shade(color, k):
    r, g, b, a = color
    return (min(255, int(r * k)), min(255, int(g * k)), min(255, int(b * k)), a)


def lighten(color, k):
    r, g, b, a = color
    return (int(r + (255 - r) * k), int(g + (255 - g) * k), int(b + (255 - b) * k), a)


def text_fit(draw, text, box_w, box_h, lang=None, max_size=200, stroke=True):
    size = max(6, min(max_size, int(box_h)))
    while size > 6:
        f = font(size, lang)
        sw = max(1, size // 12) if stroke else 0
        l, t, r, b = draw.multiline_textbbox((0, 0), text, font=f, align="center", stroke_width=sw, spacing=size // 6)
        if r - l <= box_w and b - t <= box_h:
            return f, sw, (l, t, r, b)
        size -= max(1, size // 12)
    f = font(6, lang)
    return f, 0, draw.multiline_textbbox((0, 0), text, font=f, align="center")


def caption(draw, text, cx, cy, box_w, box_h, fill=(255, 255, 255, 255), outline=(0, 0, 0, 220), lang=None,
            max_size=200, align="center"):
    if not text:
        return
    f, sw, (l, t, r, b) = text_fit(draw, text, box_w, box_h, lang, max_size)
    # "left": the ink starts at the box's left edge, in line with texts the game starts there.
    x = cx - box_w / 2 - l if align == "left" else cx - (r - l) / 2 - l
    y = cy - (b - t) / 2 - t
    draw.multiline_text((x, y), text, font=f, fill=fill, align=align, stroke_width=sw, stroke_fill=outline,
                        spacing=f.size // 6)


def new(w, h, color=(0, 0, 0, 0)):
    return Image.new("RGBA", (w, h), color)


def radius_for(w, h, k=0.18):
    return max(1, int(min(w, h) * k))


# --- kinds ------------------------------------------------------------------------------------

def inset_of(e):
    """Transparent margin around the art: the picture keeps its size (a button's touch zone, a
    stencil's match) while the art leaves room for the captions the game sets beside it."""
    return e.get("inset", 0)


def k_solid(e, w, h):
    c = rgba(e["color"])
    m = inset_of(e)
    if (e.get("radius") or m) and w > 2 and h > 2:
        im = new(w, h)
        ImageDraw.Draw(im).rounded_rectangle((m, m, w - 1 - m, h - 1 - m), e.get("radius", 0), fill=c)
        return im
    return new(w, h, c)


def k_panel(e, w, h):
    im = new(w, h)
    d = ImageDraw.Draw(im)
    c = rgba(e["color"])
    border = rgba(e.get("border", "#ffffff"))
    bw = e.get("border_width", max(2, min(w, h) // 30))
    # Rows left clear at the bottom: what the game hangs just below the panel's edge (the
    # currency icon under the upper frame) overlaps those rows, not the panel.
    bottom = h - 1 - e.get("clear_below", 0)
    d.rounded_rectangle((0, 0, w - 1, bottom), radius_for(w, bottom + 1, 0.12), fill=c, outline=border,
                        width=bw)
    if e.get("label"):
        if "label_box" in e:
            # A caption confined to a part of the panel that nothing is drawn over: [cx, cy, w, h].
            cx, cy, bw_, bh_ = e["label_box"]
            caption(d, e["label"], cx, cy, bw_, bh_, fill=lighten(border, 0.5), lang=e.get("lang"))
        elif e.get("label_at") == "left":
            caption(d, e["label"], w * 0.3, h / 2, w * 0.5, h * 0.55, fill=lighten(border, 0.5), lang=e.get("lang"))
        else:
            caption(d, e["label"], w / 2, h / 2, w * 0.8, h * 0.4, fill=lighten(border, 0.5), lang=e.get("lang"))
    return im


def k_text(e, w, h):
    im = k_panel(dict(e, label=""), w, h)
    d = ImageDraw.Draw(im)
    caption(d, e["label"], w / 2, h / 2, w * 0.9, h * 0.82, lang=e.get("lang"), max_size=48)
    return im


def k_dpad(e, w, h):
    # The five lane zones as the player sees them; the picture sits with its centre at (cx, 270).
    im = new(w, h)
    d = ImageDraw.Draw(im)
    c = rgba(e["color"])
    d.rounded_rectangle((0, 0, w - 1, h - 1), 30, fill=shade(c, 0.6), outline=lighten(c, 0.3), width=3)
    zones = [(-220, 180, 140, 130, 4), (-150, 310, 130, 120, 7), (0, 370, 140, 120, 8), (140, 310, 130, 120, 9),
             (220, 180, 140, 130, 6)]
    for dx, y, zw, zh, digit in zones:
        cx, cy = w / 2 + dx, h - (y - (270 - h / 2))
        box = (cx - zw / 2 + 6, cy - zh / 2 + 6, cx + zw / 2 - 6, cy + zh / 2 - 6)
        d.rounded_rectangle(box, 18, fill=lighten(c, 0.15), outline=lighten(c, 0.6), width=3)
        arrow(d, cx, cy, min(zw, zh) * 0.28, digit, (230, 235, 245, 255))
    return im


def arrow(d, cx, cy, r, digit, fill):
    """A block arrow (shaft and head) pointing along the lane of keypad `digit`."""
    a = math.radians({4: 180, 7: 135, 8: 90, 9: 45, 6: 0}[digit])
    shape = [(1.0, 0.0), (0.2, 0.6), (0.2, 0.25), (-0.9, 0.25), (-0.9, -0.25), (0.2, -0.25), (0.2, -0.6)]
    cos, sin = math.cos(a), math.sin(a)
    d.polygon([(cx + r * (u * cos - v * sin), cy - r * (u * sin + v * cos)) for u, v in shape], fill=fill)


def k_segment(e, w, h):
    im = new(w, h)
    d = ImageDraw.Draw(im)
    c = rgba(e["color"])
    d.rounded_rectangle((0, 0, w - 1, h - 1), radius_for(w, h, 0.25), fill=c, outline=shade(c, 0.55), width=max(1, h // 10))
    d.rectangle((2, 2, w - 3, max(3, h // 3)), fill=lighten(c, 0.45))
    return im


def k_bullet(e, w, h):
    im = new(w, h)
    d = ImageDraw.Draw(im)
    c = rgba(e["color"])
    d.rectangle((0, h // 3, w - 1, h - 1), fill=c)
    d.ellipse((0, 0, w - 1, h // 3 * 2), fill=lighten(c, 0.3))
    return im


def k_gem(e, w, h):
    im = new(w, h)
    d = ImageDraw.Draw(im)
    c = rgba(e["color"])
    # A slender crystal: labels start a few points right of the picture's middle.
    half = e.get("art_width", w) / 2
    left, right = w / 2 - half + 1, w / 2 + half - 2
    pts = [(w / 2, 1), (right, h * 0.4), (w / 2, h - 2), (left, h * 0.4)]
    d.polygon(pts, fill=c, outline=shade(c, 0.5))
    d.polygon([(w / 2, 4), (w / 2 + half * 0.5, h * 0.4), (w / 2, h * 0.45), (w / 2 - half * 0.5, h * 0.4)],
              fill=lighten(c, 0.5))
    return im


def k_button(e, w, h):
    full = new(w, h)
    m = inset_of(e)
    w, h = w - 2 * m, h - 2 * m
    im = new(w, h)
    d = ImageDraw.Draw(im)
    c = rgba(e["color"])
    pressed = e.get("pressed", False)
    if pressed:
        c = shade(c, 0.7)
    r = radius_for(w, h, 0.2 if not e.get("tab") else 0.1)
    off = 3 if pressed else 0
    d.rounded_rectangle((0, 4, w - 1, h - 1), r, fill=shade(c, 0.55))
    # Tabs carry texts up to their sides: a thin rim leaves those texts room.
    rim = 3 if e.get("tab") else max(2, min(w, h) // 25)
    d.rounded_rectangle((0, off, w - 1, h - 5 + off), r, fill=c, outline=lighten(c, 0.35), width=rim)
    if not e.get("tab"):
        d.rounded_rectangle((w * 0.12, off + h * 0.08, w * 0.88, off + h * 0.3), r // 2 + 1, fill=lighten(c, 0.25))
    caption(d, e.get("label", ""), w / 2, h / 2 + off - 2, w * 0.8, h * 0.45, lang=e.get("lang"))
    full.alpha_composite(im, (m, m))
    return full


def k_round(e, w, h):
    im = new(w, h)
    d = ImageDraw.Draw(im)
    c = rgba(e["color"])
    d.ellipse((0, 0, w - 1, h - 1), fill=c, outline=lighten(c, 0.4), width=max(2, w // 20))
    if e.get("label"):
        d.ellipse((w * 0.15, h * 0.1, w * 0.85, h * 0.45), fill=lighten(c, 0.2))
    caption(d, e.get("label", ""), w / 2, h / 2, w * 0.72, h * 0.3, lang=e.get("lang"))
    return im


def k_glow(e, w, h):
    im = new(w, h)
    c = rgba(e["color"])
    px = im.load()
    for y in range(h):
        for x in range(w):
            dx = (x - w / 2 + 0.5) / (w / 2)
            dy = (y - h / 2 + 0.5) / (h / 2)
            r = math.sqrt(dx * dx + dy * dy)
            a = max(0.0, 1 - r) ** 1.5
            px[x, y] = (c[0], c[1], c[2], int(255 * a))
    return im


def k_ring(e, w, h):
    im = new(w, h)
    d = ImageDraw.Draw(im)
    c = rgba(e["color"])
    bw = max(3, w // 14)
    d.ellipse((bw // 2, bw // 2, w - 1 - bw // 2, h - 1 - bw // 2), outline=c, width=bw)
    return im.filter(ImageFilter.GaussianBlur(1))


def k_banner(e, w, h):
    im = new(w, h)
    d = ImageDraw.Draw(im)
    c = rgba(e["color"])
    slant = h * 0.3
    d.polygon([(slant, 0), (w - 1, 0), (w - 1 - slant, h - 1), (0, h - 1)], fill=shade(c, 0.85),
              outline=lighten(c, 0.5))
    d.polygon([(slant + 4, 4), (w - 8, 4), (w - 8 - slant * 0.2, h * 0.35), (slant * 0.8, h * 0.35)],
              fill=lighten(c, 0.2))
    caption(d, e.get("label", ""), w / 2, h / 2, w - 2 * slant - 8, h * 0.7, lang=e.get("lang"),
            outline=shade(c, 0.35))
    return im


def k_caption(e, w, h):
    im = new(w, h)
    d = ImageDraw.Draw(im)
    c = rgba(e["color"])
    outline = rgba(e.get("outline", "#000000"))
    caption(d, e.get("label", ""), w / 2, h / 2, w * 0.96, h * 0.85, fill=c, outline=outline, lang=e.get("lang"),
            align=e.get("align", "center"))
    return im


def k_stripe(e, w, h):
    im = new(w, h, (20, 20, 20, 255))
    d = ImageDraw.Draw(im)
    c = rgba(e["color"])
    step = h * 2
    x = -h
    while x < w + h:
        d.polygon([(x, h), (x + h, 0), (x + h + step / 2, 0), (x + step / 2, h)], fill=c)
        x += step
    return im


def k_bubble(e, w, h):
    im = new(w, h)
    d = ImageDraw.Draw(im)
    c = rgba(e["color"])
    tail = h * 0.25
    d.rounded_rectangle((0, 0, w - 1, h - tail), radius_for(w, h, 0.25), fill=c, outline=(255, 255, 255, 255), width=2)
    d.polygon([(w / 2 - tail, h - tail - 1), (w / 2 + tail, h - tail - 1), (w / 2, h - 1)], fill=c)
    caption(d, e.get("label", ""), w / 2, (h - tail) / 2, w * 0.9, (h - tail) * 0.7, lang=e.get("lang"))
    return im


def k_used(e, w, h):
    im = new(w, h)
    d = ImageDraw.Draw(im)
    d.rounded_rectangle((0, 0, w - 1, h - 1), radius_for(w, h, 0.1), fill=rgba(e["color"]))
    sw, sh = int(w * 0.8), int(w * 0.34)
    stamp = new(sw, sh)
    sd = ImageDraw.Draw(stamp)
    sd.rounded_rectangle((3, 3, sw - 4, sh - 4), 6, outline=(230, 60, 60, 255), width=3)
    caption(sd, e.get("label", ""), sw / 2, sh / 2, sw * 0.8, sh * 0.6, fill=(230, 60, 60, 255), outline=(0, 0, 0, 0))
    stamp = stamp.rotate(25, expand=True, resample=Image.BICUBIC)
    im.alpha_composite(stamp, (int(w / 2 - stamp.width / 2), int(h / 2 - stamp.height / 2)))
    return im


def k_icon(e, w, h):
    im = new(w, h)
    d = ImageDraw.Draw(im)
    c = rgba(e["color"])
    m = inset_of(e)
    aw, ah = w - 2 * m, h - 2 * m
    d.rounded_rectangle((m, m, w - 1 - m, h - 1 - m), radius_for(aw, ah, 0.22), fill=shade(c, 0.6))
    d.rounded_rectangle((m + 3, m + 3, w - 4 - m, h - 4 - m), radius_for(aw, ah, 0.2), fill=c,
                        outline=lighten(c, 0.5), width=2)
    caption(d, e.get("label", ""), w / 2, h / 2, aw * 0.82, ah * 0.72, lang=e.get("lang"))
    return im


def k_disc(e, w, h):
    im = new(w, h)
    d = ImageDraw.Draw(im)
    d.ellipse((0, 0, w - 1, h - 1), fill=rgba(e["color"]), outline=rgba(e.get("border", "#ffffff")), width=2)
    return im


def k_charmap(e, w, h):
    cw, ch = e["cell"]
    chars = e["chars"]
    im = new(w, h)
    d = ImageDraw.Draw(im)
    c = rgba(e["color"])
    for i, ch_ in enumerate(chars):
        caption(d, ch_, cw * i + cw / 2, ch / 2, cw * 0.8, ch * 0.9, fill=c, outline=(60, 60, 60, 255))
    return im


def lanes(d, w, h, hero_y, color, width):
    hx = w / 2
    for ang in (180, 135, 90, 45, 0):
        a = math.radians(ang)
        far = 1400
        d.line([(hx, hero_y), (hx + far * math.cos(a), hero_y - far * math.sin(a))], fill=color, width=width)


def k_background(e, w, h):
    # Anchored at its bottom centre at y 410; the hero stands 90 points above its bottom edge.
    im = new(w, h)
    d = ImageDraw.Draw(im)
    top, bottom = (40, 48, 80), (86, 78, 64)
    for y in range(h):
        k = y / (h - 1)
        d.line([(0, y), (w, y)], fill=tuple(int(top[i] + (bottom[i] - top[i]) * k) for i in range(3)) + (255,))
    hero_y = h - 90
    for i in range(1, 14):
        y = hero_y - i * i * 6
        if y > 0:
            d.line([(0, y), (w, y)], fill=(110, 100, 90, 255), width=1)
    lanes(d, w, h, hero_y, (150, 140, 120, 255), 10)
    lanes(d, w, h, hero_y, (70, 66, 60, 255), 4)
    d.ellipse((w / 2 - 70, hero_y - 22, w / 2 + 70, hero_y + 22), fill=(120, 110, 95, 255))
    return im


def k_background_glow(e, w, h):
    im = new(w, h, (0, 0, 0, 255))
    d = ImageDraw.Draw(im)
    hero_y = h - 90
    lanes(d, w, h, hero_y, (90, 70, 30, 255), 26)
    d.ellipse((w / 2 - 160, hero_y - 60, w / 2 + 160, hero_y + 60), fill=(120, 90, 40, 255))
    return im.filter(ImageFilter.GaussianBlur(12))


def k_zone(e, w, h):
    im = new(w, h)
    d = ImageDraw.Draw(im)
    c = rgba(e["color"])
    d.rounded_rectangle((0, 0, w - 1, h - 1), 16, fill=c, outline=(255, 255, 255, 200), width=3)
    arrow(d, w / 2, h / 2, min(w, h) * 0.3, e["direction"], (40, 40, 60, 230))
    caption(d, e.get("label", ""), w * 0.15, h * 0.18, w * 0.2, h * 0.22)
    return im


def k_beam(e, w, h):
    im = new(w, h)
    c = rgba(e["color"])
    px = im.load()
    for y in range(h):
        v = 1 - abs((y + 0.5) / h * 2 - 1)
        for x in range(w):
            fade = min(1.0, x / (w * 0.1), (w - x) / (w * 0.1))
            a = int(255 * (v ** 0.7) * fade)
            core = v > 0.6
            px[x, y] = (255, 255, 255, a) if core else (c[0], c[1], c[2], a)
    return im


def figure(d, kind, w, h, c, accent):
    """A large silhouette for portraits and title cards."""
    dark = shade(c, 0.6)
    if kind == "hero":
        d.rectangle((w * 0.36, h * 0.62, w * 0.47, h * 0.98), fill=dark)
        d.rectangle((w * 0.53, h * 0.62, w * 0.64, h * 0.98), fill=dark)
        d.rounded_rectangle((w * 0.28, h * 0.34, w * 0.72, h * 0.66), 20, fill=c)
        d.rectangle((w * 0.26, h * 0.33, w * 0.74, h * 0.37), fill=(224, 64, 48, 255))
        d.ellipse((w * 0.34, h * 0.12, w * 0.66, h * 0.34), fill=accent)
        d.chord((w * 0.32, h * 0.09, w * 0.68, h * 0.26), 180, 360, fill=(80, 48, 32, 255))
        d.rectangle((w * 0.06, h * 0.40, w * 0.3, h * 0.44), fill=(48, 52, 56, 255))
        d.rectangle((w * 0.7, h * 0.40, w * 0.94, h * 0.44), fill=(48, 52, 56, 255))
    elif kind == "boss01":
        d.polygon([(w * 0.5, h * 0.3), (w * 0.85, h * 0.98), (w * 0.15, h * 0.98)], fill=c)
        d.ellipse((w * 0.38, h * 0.12, w * 0.62, h * 0.36), fill=accent)
        d.polygon([(w * 0.38, h * 0.14), (w * 0.5, h * 0.0), (w * 0.62, h * 0.14)], fill=(240, 208, 64, 255))
        d.rectangle((w * 0.16, h * 0.1, w * 0.2, h * 0.98), fill=(160, 128, 96, 255))
        d.ellipse((w * 0.11, h * 0.05, w * 0.25, h * 0.17), fill=(255, 96, 255, 255))
    else:
        d.rounded_rectangle((w * 0.2, h * 0.55, w * 0.8, h * 0.85), 30, fill=dark)
        d.rounded_rectangle((w * 0.12, h * 0.15, w * 0.88, h * 0.65), 40, fill=c)
        d.ellipse((w * 0.26, h * 0.32, w * 0.42, h * 0.44), fill=accent)
        d.ellipse((w * 0.58, h * 0.32, w * 0.74, h * 0.44), fill=accent)
        d.polygon([(w * 0.12, h * 0.2), (w * 0.02, h * 0.0), (w * 0.25, h * 0.15)], fill=(240, 224, 192, 255))
        d.polygon([(w * 0.88, h * 0.2), (w * 0.98, h * 0.0), (w * 0.75, h * 0.15)], fill=(240, 224, 192, 255))


def k_portrait(e, w, h):
    im = new(w, h)
    d = ImageDraw.Draw(im)
    c = rgba(e["color"])
    accent = rgba(e.get("accent", "#ffffff"))
    d.rounded_rectangle((0, 0, w - 1, h - 1), 24, fill=shade(c, 0.25) [:3] + (200,))
    figure(d, e.get("figure", "hero"), w, h * 0.9, c, accent)
    caption(d, e.get("label", ""), w / 2, h * 0.94, w * 0.9, h * 0.09)
    return im


def k_splatter(e, w, h):
    im = new(w, h)
    d = ImageDraw.Draw(im)
    c = rgba(e["color"])
    rnd = random.Random(e.get("seed", 1))
    for _ in range(7):
        cx, cy, r = rnd.uniform(w * 0.2, w * 0.8), rnd.uniform(h * 0.2, h * 0.8), rnd.uniform(60, 150)
        d.ellipse((cx - r, cy - r, cx + r, cy + r), fill=c)
        for _ in range(8):
            a = rnd.uniform(0, 2 * math.pi)
            dist = r + rnd.uniform(10, 90)
            rr = rnd.uniform(8, 30)
            x, y = cx + dist * math.cos(a), cy + dist * math.sin(a)
            d.ellipse((x - rr, y - rr, x + rr, y + rr), fill=c)
            d.line([(cx, cy), (x, y)], fill=c, width=int(rr))
    return im.filter(ImageFilter.GaussianBlur(2))


def k_halfdisc(e, w, h):
    im = new(w, h)
    d = ImageDraw.Draw(im)
    c = rgba(e["color"])
    d.pieslice((0, 0, w - 1, 2 * h - 1), 180, 360, fill=c, outline=(255, 120, 80, 230), width=3)
    return im


def k_logo(e, w, h):
    im = new(w, h)
    d = ImageDraw.Draw(im)
    c = rgba(e["color"])
    for y in range(h):
        k = y / (h - 1)
        d.line([(0, y), (w, y)], fill=lighten(c, 0.25 * (1 - k))[:3] + (255,))
    lanes(d, w, h, h * 0.75, lighten(c, 0.2), 6)
    caption(d, e.get("label", ""), w / 2, h * 0.45, w * 0.85, h * 0.14, fill=(240, 192, 48, 255))
    caption(d, e.get("sub", ""), w / 2, h * 0.56, w * 0.6, h * 0.04, fill=(200, 210, 230, 255))
    return im


KINDS = {name[2:]: fn for name, fn in globals().items() if name.startswith("k_")}


def draw_picture(entry):
    w, h = entry["size"]
    return KINDS[entry["kind"]](entry, w, h)


# --- armature part shapes -----------------------------------------------------------------------

def draw_part(p):
    w, h = p["size"]
    im = new(w, h)
    d = ImageDraw.Draw(im)
    c = rgba(p["color"])
    edge = shade(c, 0.55)
    ow = max(1, min(w, h) // 16)
    s = p["shape"]
    box = (0, 0, w - 1, h - 1)
    if s == "rect":
        d.rectangle(box, fill=c, outline=edge, width=ow)
    elif s == "roundrect":
        d.rounded_rectangle(box, radius_for(w, h, 0.25), fill=c, outline=edge, width=ow)
    elif s == "ellipse":
        d.ellipse(box, fill=c, outline=edge if c[3] == 255 else None, width=ow)
    elif s == "capsule":
        d.rounded_rectangle(box, min(w, h) // 2, fill=c, outline=edge, width=ow)
    elif s == "tri":
        d.polygon([(w / 2, 0), (w - 1, h - 1), (0, h - 1)], fill=c, outline=edge)
    elif s == "tri_left":
        d.polygon([(0, h / 2), (w - 1, 0), (w - 1, h - 1)], fill=c, outline=edge)
    elif s == "diamond":
        d.polygon([(w / 2, 0), (w - 1, h / 2), (w / 2, h - 1), (0, h / 2)], fill=c, outline=edge)
    elif s == "dots":
        n = max(3, w // max(h, 1))
        for i in range(n):
            x = (i + 0.5) * w / n
            d.ellipse((x - h / 2 + 1, 1, x + h / 2 - 1, h - 2), fill=c, outline=edge)
    elif s == "plus":
        d.rectangle((w * 0.35, 0, w * 0.65, h - 1), fill=c)
        d.rectangle((0, h * 0.35, w - 1, h * 0.65), fill=c)
    elif s == "star":
        pts = []
        for i in range(16):
            r = (w / 2 if i % 2 == 0 else w / 5)
            a = math.pi * i / 8
            pts.append((w / 2 + r * math.cos(a), h / 2 + r * math.sin(a) * h / w))
        d.polygon(pts, fill=c)
        im = im.filter(ImageFilter.GaussianBlur(0.6))
    elif s == "burst":
        rnd = random.Random(w * 31 + h)
        for i in range(12):
            a = 2 * math.pi * i / 12 + rnd.uniform(-0.2, 0.2)
            r = rnd.uniform(0.3, 0.5) * w
            x, y = w / 2 + r * math.cos(a), h / 2 + r * math.sin(a)
            rr = w * 0.08
            d.ellipse((x - rr, y - rr, x + rr, y + rr), fill=c)
        d.ellipse((w * 0.3, h * 0.3, w * 0.7, h * 0.7), fill=c)
    elif s == "bubble":
        d.ellipse(box, fill=c[:3] + (70,), outline=lighten(c, 0.5), width=max(3, w // 25))
        d.ellipse((w * 0.2, h * 0.15, w * 0.45, h * 0.35), fill=(255, 255, 255, 120))
    elif s == "ring":
        return k_ring(p, w, h)
    elif s == "glowdot":
        im = k_glow(p, w, h)
        ImageDraw.Draw(im).ellipse((w * 0.3, h * 0.3, w * 0.7, h * 0.7), fill=lighten(c, 0.6))
    elif s == "banner":
        return k_banner(p, w, h)
    elif s == "logo":
        d.rounded_rectangle(box, 30, fill=(20, 24, 40, 230), outline=c, width=6)
        caption(d, p.get("label", ""), w / 2, h / 2, w * 0.9, h * 0.6, fill=c, outline=(60, 20, 0, 255))
    else:
        raise ValueError("unknown part shape " + s)
    return im

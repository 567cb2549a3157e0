#!/usr/bin/env python3
"""Builds the placeholder resource pack from the resource manifest.

    resgen.py --manifest Resources/manifest.json --out build/artworks [--contact-sheet sheet.png]

Pictures, armature exports (with their part sheets), fonts (each with its licence text), sounds and
text files all land under --out, at the paths the manifest names. The manifest itself is copied to
the pack root so that the engine can read a picture's intended size when a file is missing. The
program's icon goes to icon/torvanelle-<size>.png.
"""

import argparse
import json
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import wave
from concurrent.futures import ProcessPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import draw  # noqa: E402
import fonts  # noqa: E402
import icon  # noqa: E402
import motions  # noqa: E402
from PIL import Image, ImageDraw  # noqa: E402


def ensure_dir(path):
    os.makedirs(os.path.dirname(path), exist_ok=True)


def save_picture(image, path):
    ensure_dir(path)
    if path.lower().endswith(".jpg"):
        image.convert("RGB").save(path, quality=85)
    else:
        image.save(path, optimize=False, compress_level=6)


# --- pictures -----------------------------------------------------------------------------------

def build_picture(args):
    entry, out = args
    image = draw.draw_picture(entry)
    assert image.size == tuple(entry["size"]), entry["path"]
    save_picture(image, os.path.join(out, entry["path"]))
    return entry["path"]


# --- armatures ----------------------------------------------------------------------------------

def sheet_path(arm):
    folder = os.path.dirname(arm["path"])
    return folder + "/" + arm["name"] + "_parts.png"


def pack_parts(parts):
    """Shelf packing of the parts that own a picture; returns {name: (x, y, w, h)} and the sheet size."""
    owners = [p for p in parts if "source" not in p]
    owners.sort(key=lambda p: -p["size"][1])
    width = max(256, max(p["size"][0] for p in owners) + 2)
    width = min(max(width, 512), 2048)
    x = y = shelf = 0
    rects = {}
    for p in owners:
        w, h = p["size"]
        if x + w + 1 > width:
            x, y, shelf = 0, y + shelf + 1, 0
        rects[p["name"]] = (x, y, w, h)
        x += w + 1
        shelf = max(shelf, h)
    return rects, (width, y + shelf + 1)


def groups_of(anim):
    """An animation shows the parts of one group or of a list of groups."""
    g = anim["group"]
    return {g} if isinstance(g, str) else set(g)


def build_armature(args):
    arm, out = args
    rects, size = pack_parts(arm["parts"])
    sheet = Image.new("RGBA", size, (0, 0, 0, 0))
    by_name = {p["name"]: p for p in arm["parts"]}
    for p in arm["parts"]:
        if "source" in p:
            continue
        x, y, w, h = rects[p["name"]]
        sheet.alpha_composite(draw.draw_part(p), (x, y))
    spath = sheet_path(arm)
    save_picture(sheet, os.path.join(out, spath))

    parts = []
    for p in arm["parts"]:
        src = p.get("source", p["name"])
        x, y, w, h = rects[by_name[src]["name"]]
        e = {"name": p["name"], "picture": spath, "rect": [x, y, w, h], "size": [w, h],
             "anchor": p.get("anchor", [0.5, 0.5]), "z": p.get("z", 0)}
        if "tint" in p:
            e["color"] = p["tint"]
        if p.get("group") in ("glow", "groundlight") or p["shape"] in ("glowdot", "star") and p.get("role") == "fx":
            e["blend"] = "additive"
        parts.append(e)

    animations = []
    for a in arm["animations"]:
        wanted = groups_of(a)
        tracks = []
        for p in arm["parts"]:
            if p.get("group", "body") in wanted:
                tracks.append({"part": p["name"], "keys": motions.part_keys(a, p)})
        animations.append({"name": a["name"], "frames": a["frames"], "loop": a["loop"], "tracks": tracks})

    export = {"format": "torvanelle-armature", "version": 1, "armature": arm["name"],
              "contentSize": arm["size"], "origin": "feet", "parts": parts, "animations": animations}
    path = os.path.join(out, arm["path"])
    ensure_dir(path)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(export, f, ensure_ascii=False, separators=(",", ":"))
    return arm["path"]


# --- sounds -------------------------------------------------------------------------------------

RATE = 22050


def synth(entry):
    """Mono 16-bit samples of a short placeholder sound."""
    sec = entry.get("seconds", 0.5)
    n = int(RATE * sec)
    kind = entry["kind"]
    samples = [0.0] * n
    if kind == "silence":
        pass
    elif kind == "music":
        beat = 60.0 / entry.get("bpm", 100)
        notes = [220.0, 261.6, 329.6, 392.0, 329.6, 261.6, 293.7, 246.9]
        for i in range(n):
            t = i / RATE
            k = int(t / beat)
            f = notes[k % len(notes)]
            local = t - k * beat
            env = math.exp(-3 * local)
            samples[i] = 0.25 * env * math.sin(2 * math.pi * f * t) + 0.08 * math.sin(2 * math.pi * f / 2 * t)
    else:
        tone = entry.get("tone", "chime")
        f0 = entry.get("pitch", 440)
        seed = 12345
        for i in range(n):
            t = i / RATE
            env = max(0.0, 1 - t / sec)
            seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
            noise = seed / 0x3FFFFFFF - 1
            if tone == "shot":
                v = noise * env ** 4
            elif tone == "boom":
                v = (0.6 * noise + 0.4 * math.sin(2 * math.pi * 60 * t)) * env ** 2
            elif tone == "thud":
                v = math.sin(2 * math.pi * (f0 / 2) * t * (1 - 0.5 * t / sec)) * env ** 3 + 0.2 * noise * env ** 6
            elif tone == "sweep":
                v = math.sin(2 * math.pi * (f0 + 900 * t / sec) * t) * env
            elif tone == "rise":
                v = math.sin(2 * math.pi * (f0 * (1 + t / sec)) * t) * env
            elif tone == "click":
                v = math.sin(2 * math.pi * f0 * 2 * t) * env ** 6
            else:
                v = (math.sin(2 * math.pi * f0 * t) + 0.5 * math.sin(2 * math.pi * f0 * 1.5 * t)) * env ** 2 * 0.6
            samples[i] = 0.5 * v
    return samples


def write_wav(samples, path):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s)) * 32767)) for s in samples))


def build_sound(args):
    entry, out = args
    path = os.path.join(out, entry["path"])
    ensure_dir(path)
    ext = os.path.splitext(path)[1].lower()
    if ext == ".wav":
        write_wav(synth(entry), path)
        return entry["path"]
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "in.wav")
        write_wav(synth(entry), src)
        if ext == ".mp3":
            cmd = ["lame", "--quiet", "-m", "m", "-b", "32", "--resample", "22.05", src, path]
        elif ext == ".ogg":
            cmd = ["oggenc", "--quiet", "-q", "0", "-o", path, src]
        else:
            raise ValueError("no encoder for " + path)
        subprocess.run(cmd, check=True)
    return entry["path"]


# --- texts ----------------------------------------------------------------------------------

def copy_texts(manifest, resources, out):
    for t in manifest["texts"]:
        src = os.path.join(resources, t["source"])
        dst = os.path.join(out, t["path"])
        ensure_dir(dst)
        with open(src, encoding="utf-8") as f:
            data = json.load(f)
        if t["kind"] == "json":
            shutil.copyfile(src, dst)
        else:
            # "key" = "value"; lines, as the strings-file reader expects
            with open(dst, "w", encoding="utf-8") as f:
                for k, v in data.items():
                    f.write('"%s" = "%s";\n' % (k, v.replace('"', '\\"')))


# --- contact sheet ------------------------------------------------------------------------------

def render_armature_frame(export, sheet, anim_name, frame):
    """One frame of an exported animation at scale 1, cropped to what it draws."""
    anim = next(a for a in export["animations"] if a["name"] == anim_name)
    parts = {p["name"]: p for p in export["parts"]}
    cw, ch = export["contentSize"]
    box = (int(cw * 4 + 200), int(ch * 4 + 200))
    canvas = Image.new("RGBA", box, (0, 0, 0, 0))
    scale = 1.0
    feet = (box[0] / 2, box[1] / 2)
    items = []
    for tr in anim["tracks"]:
        p = parts[tr["part"]]
        k = interpolate(tr["keys"], frame)
        items.append((p["z"], p, k))
    items.sort(key=lambda i: i[0])
    for _, p, k in items:
        x, y, w, h = p["rect"]
        img = sheet.crop((x, y, x + w, y + h))
        if "color" in p:
            tint = draw.rgba(p["color"])
            r, g, b, a = img.split()
            img = Image.merge("RGBA", (r.point(lambda v: v * tint[0] // 255), g.point(lambda v: v * tint[1] // 255),
                                       b.point(lambda v: v * tint[2] // 255), a))
        a = img.split()[3].point(lambda v: v * k["a"] // 255)
        img.putalpha(a)
        ax, ay = p["anchor"]
        rad = math.radians(k["r"])
        # part pixel (px, py) -> skeleton: pos + Rcw(r) * S * (px - ax*w, (h - py) - ay*h)
        cos, sin = math.cos(rad), math.sin(rad)
        sx, sy = k["sx"], k["sy"]
        # skeleton y-up: X = x0 + cos*sx*u + sin*sy*v ; Y = y0 - sin*sx*u + cos*sy*v
        # canvas: cx = feet.x + scale*X ; cy = feet.y - scale*Y ; u = px - ax*w ; v = h - py - ay*h
        a11 = scale * cos * sx
        a12 = -scale * sin * sy
        b1 = feet[0] + scale * k["x"] + scale * (cos * sx * (-ax * w) + sin * sy * (h - ay * h))
        a21 = scale * sin * sx
        a22 = scale * cos * sy
        b2 = feet[1] - scale * k["y"] - scale * (-sin * sx * (-ax * w) + cos * sy * (h - ay * h))
        det = a11 * a22 - a12 * a21
        if abs(det) < 1e-9:
            continue
        i11, i12, i21, i22 = a22 / det, -a12 / det, -a21 / det, a11 / det
        inv = (i11, i12, -(i11 * b1 + i12 * b2), i21, i22, -(i21 * b1 + i22 * b2))
        layer = img.transform(box, Image.AFFINE, inv, resample=Image.BILINEAR)
        canvas.alpha_composite(layer)
    bbox = canvas.getbbox()
    return canvas.crop(bbox) if bbox else Image.new("RGBA", (1, 1))


def interpolate(keys, frame):
    if frame <= keys[0]["f"]:
        return keys[0]
    for a, b in zip(keys, keys[1:]):
        if a["f"] <= frame <= b["f"]:
            t = (frame - a["f"]) / max(1, b["f"] - a["f"])
            return {n: a[n] + (b[n] - a[n]) * t for n in ("x", "y", "r", "sx", "sy", "a")}
    return keys[-1]


def checker(size, step=8):
    im = Image.new("RGBA", size, (60, 60, 66, 255))
    d = ImageDraw.Draw(im)
    for y in range(0, size[1], step):
        for x in range(0, size[0], step):
            if (x // step + y // step) % 2:
                d.rectangle((x, y, x + step - 1, y + step - 1), fill=(84, 84, 92, 255))
    return im


def contact_sheet(manifest, out, path):
    cell, label_h, cols = 150, 26, 12
    tiles = []
    for e in manifest["pictures"]:
        im = Image.open(os.path.join(out, e["path"])).convert("RGBA")
        tiles.append((e["path"].split("/")[-1] + " %dx%d" % tuple(e["size"]), im))
    for arm in manifest["armatures"]:
        with open(os.path.join(out, arm["path"]), encoding="utf-8") as f:
            export = json.load(f)
        sheet = Image.open(os.path.join(out, sheet_path(arm))).convert("RGBA")
        shown = pick_animations(export)
        for name in shown:
            a = next(x for x in export["animations"] if x["name"] == name)
            frame = a["frames"] // 3
            im = render_armature_frame(export, sheet, name, frame)
            tiles.append((arm["name"] + ":" + name + "@" + str(frame), im))
    rows = (len(tiles) + cols - 1) // cols
    board = Image.new("RGBA", (cols * cell, rows * (cell + label_h)), (30, 30, 34, 255))
    d = ImageDraw.Draw(board)
    small = draw.font(10)
    for i, (name, im) in enumerate(tiles):
        x, y = (i % cols) * cell, (i // cols) * (cell + label_h)
        bg = checker((cell - 4, cell - 4))
        board.paste(bg, (x + 2, y + 2))
        w, h = im.size
        k = min((cell - 8) / w, (cell - 8) / h)
        thumb = im.resize((max(1, int(w * k)), max(1, int(h * k))), Image.NEAREST if max(w, h) < 8 else Image.BILINEAR)
        board.alpha_composite(thumb, (x + (cell - thumb.width) // 2, y + (cell - thumb.height) // 2))
        d.text((x + 3, y + cell), name[:26], font=small, fill=(230, 230, 230, 255))
        if len(name) > 26:
            d.text((x + 3, y + cell + 12), name[26:52], font=small, fill=(230, 230, 230, 255))
    board.convert("RGB").save(path)


def pick_animations(export):
    names = [a["name"] for a in export["animations"]]
    preferred = ["idle", "run", "attack8", "attack46", "attack_hit", "die", "attack79_glow9", "attack4_shadow4",
                 "attack_ground_light6", "idle_shade", "run_shade", "basic_shadow", "bomb_run", "box_open",
                 "run_bomb", "run_box", "cloak", "attack_front_start_glow", "orb01_idle", "appear", "main_idle",
                 "arm_idle", "arm_punch_loop", "arm_cannon_loop", "light_ball_loop", "human_hit_crt1", "mech_die",
                 "player_shield", "dazed", "item_2x_power", "item_infinite_ammo_jp", "title", "tutor_indicator"]
    chosen = [n for n in preferred if n in names]
    return chosen[:8] if export["armature"] != "effect_library" else chosen


# --- main ---------------------------------------------------------------------------------------

def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--manifest", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--jobs", type=int, default=min(6, os.cpu_count() or 1))
    ap.add_argument("--contact-sheet", help="also write one PNG showing every picture and armature")
    ap.add_argument("--stamp", help="file touched when the pack is complete")
    ap.add_argument("--clean", action="store_true", help="empty --out first, so no stale file stays")
    args = ap.parse_args()

    with open(args.manifest, encoding="utf-8") as f:
        manifest = json.load(f)
    resources = os.path.dirname(os.path.abspath(args.manifest))
    out = os.path.abspath(args.out)
    if args.clean and os.path.isdir(out):
        shutil.rmtree(out)
    os.makedirs(out, exist_ok=True)

    jobs = [(build_sound, (e, out)) for e in manifest["sounds"]]
    jobs.sort(key=lambda j: -j[1][0].get("seconds", 0))  # long music first
    jobs = [(fonts.build_font, (f, out)) for f in manifest["fonts"]] + jobs  # narrowing takes a while
    jobs += [(build_armature, (a, out)) for a in manifest["armatures"]]
    jobs += [(build_picture, (e, out)) for e in manifest["pictures"]]
    jobs.append((icon.build_icons, out))
    with ProcessPoolExecutor(max_workers=args.jobs) as pool:
        futures = [pool.submit(fn, a) for fn, a in jobs]
        copy_texts(manifest, resources, out)
        shutil.copyfile(args.manifest, os.path.join(out, "manifest.json"))
        for fu in futures:
            fu.result()
    if args.contact_sheet:
        contact_sheet(manifest, out, args.contact_sheet)
    if args.stamp:
        with open(args.stamp, "w") as f:
            f.write("ok\n")


if __name__ == "__main__":
    main()

"""The pack's fonts: an installed font copied, or narrowed to the widths the game's layout was
drawn for (its UI fonts are condensed faces), each with its licence text beside it. Installed
fonts are found through fontconfig, so the generator runs wherever the fonts live."""

import functools
import os
import shutil
import subprocess
import sys

LICENCES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "licences")
# Licence text per font family (the start of its name), for every font the manifest may copy.
FAMILY_LICENCES = [("DejaVu", "dejavu.txt"), ("VL ", "vlgothic.txt"), ("Droid", "apache-2.0.txt")]


def _fontconfig(*args):
    try:
        done = subprocess.run(["fc-list" if args[0] == "list" else "fc-match"] + list(args[1:]),
                              capture_output=True, text=True, check=False)
    except FileNotFoundError:
        return ""
    return done.stdout if done.returncode == 0 else ""


@functools.lru_cache(maxsize=None)
def installed_files():
    """Every font file fontconfig knows, by file name."""
    found = {}
    for path in _fontconfig("list", "--format", "%{file}\n").splitlines():
        found.setdefault(os.path.basename(path), os.path.realpath(path))
    return found


def find_file(path):
    """The installed font of that file name wherever fontconfig has it, else the path as given."""
    found = installed_files().get(os.path.basename(path))
    if found and os.path.isfile(found):
        return found
    return path if os.path.isfile(path) else None


@functools.lru_cache(maxsize=None)
def find_family(pattern):
    """The file of the best face of a fontconfig pattern ("DejaVu Sans:bold"), or None when the
    system lacks the family (fontconfig would answer with another one)."""
    family = pattern.split(":")[0].lower()
    answer = _fontconfig("match", "--format", "%{family}\n%{file}", pattern).split("\n")
    if len(answer) < 2 or family not in [f.strip().lower() for f in answer[0].split(",")]:
        return None
    path = os.path.realpath(answer[1])
    return path if os.path.isfile(path) else None


def pick_source(entry):
    found = [(s, find_file(s)) for s in entry["sources"]]
    chosen = next(((s, f) for s, f in found if f), None)
    if chosen is None:
        raise SystemExit("resgen: none of the fonts for %s is installed: %s" % (entry["path"], ", ".join(entry["sources"])))
    if chosen[0] != entry["sources"][0]:
        print("resgen: warning: %s falls back to %s" % (entry["path"], chosen[1]), file=sys.stderr)
    return chosen[1]


def narrow(source, dst, factor):
    """Scales every outline and advance across by `factor`; heights stay. Hinting programs and
    kerning tables were made for the old widths, so they go (FreeType draws the outlines as they
    are)."""
    try:
        from fontTools.ttLib import TTFont
        from fontTools.ttLib.tables import ttProgram
    except ImportError:
        raise SystemExit("resgen: narrowing %s needs fontTools: install python3-fonttools (scripts/install-deps)" % dst)
    font = TTFont(source)
    glyf, hmtx = font["glyf"], font["hmtx"]
    order = font.getGlyphOrder()
    for name in order:
        glyph = glyf[name]
        if glyph.isComposite():
            for component in glyph.components:
                component.x = round(component.x * factor)
        elif glyph.numberOfContours > 0:
            glyph.coordinates.scale((factor, 1))
            glyph.coordinates.toInt()
        if hasattr(glyph, "program"):
            empty = ttProgram.Program()
            empty.fromBytecode(b"")
            glyph.program = empty
    for name in order:
        glyph = glyf[name]
        glyph.recalcBounds(glyf)
        advance, lsb = hmtx[name]
        lsb = glyph.xMin if glyph.numberOfContours != 0 else round(lsb * factor)
        hmtx[name] = (round(advance * factor), lsb)
    for tag in ("fpgm", "prep", "cvt ", "hdmx", "LTSH", "VDMX", "GPOS", "kern"):
        if tag in font:
            del font[tag]
    font["OS/2"].xAvgCharWidth = round(font["OS/2"].xAvgCharWidth * factor)
    font.save(dst)  # the bounding boxes of "head" and "hhea" are worked out again here


def font_names(source):
    """The family, the full name and the copyright notice the font file carries."""
    from fontTools.ttLib import TTFont
    names = TTFont(source, lazy=True)["name"]
    family = names.getDebugName(16) or names.getDebugName(1) or ""
    return family, names.getDebugName(4) or family, (names.getDebugName(0) or "").strip()


def write_licence(entry, source, dst):
    """The licence of the font a pack font was made from, beside it: which font, what was done
    to it, its copyright notice and its licence text. A font without a known licence stops the
    build, since the pack could not be handed on."""
    family, full_name, notice = font_names(source)
    licence = next((f for prefix, f in FAMILY_LICENCES if family.startswith(prefix)), None)
    if licence is None:
        raise SystemExit("resgen: no licence text for the font family %r (%s) in %s" % (family, source, LICENCES))
    with open(os.path.join(LICENCES, licence), encoding="utf-8") as f:
        text = f.read()
    change = ("narrowed to %d %% of its width, its hinting and kerning removed" % round(entry["narrow"] * 100)
              if entry.get("narrow", 1) != 1 else "copied unchanged")
    with open(dst + "-LICENSE.txt", "w", encoding="utf-8") as f:
        f.write("%s is the font %s (%s), %s.\n\n" % (os.path.basename(dst), full_name, os.path.basename(source), change))
        if notice:
            f.write(notice + "\n\n")
        f.write(text)


def build_font(args):
    entry, out = args
    dst = os.path.join(out, entry["path"])
    os.makedirs(os.path.dirname(dst), exist_ok=True)
    source = pick_source(entry)
    if entry.get("narrow", 1) != 1:
        narrow(source, dst, entry["narrow"])
    else:
        shutil.copyfile(source, dst)
    write_licence(entry, source, dst)
    return entry["path"]

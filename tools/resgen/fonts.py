"""The pack's fonts: an installed font copied, or narrowed to the widths the game's layout was
drawn for (its UI fonts are condensed faces)."""

import os
import shutil
import sys


def pick_source(entry):
    source = next((s for s in entry["sources"] if os.path.isfile(s)), None)
    if source is None:
        raise SystemExit("resgen: none of the fonts for %s is installed: %s" % (entry["path"], ", ".join(entry["sources"])))
    if source != entry["sources"][0]:
        print("resgen: warning: %s falls back to %s" % (entry["path"], source), file=sys.stderr)
    return source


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


def build_font(args):
    entry, out = args
    dst = os.path.join(out, entry["path"])
    os.makedirs(os.path.dirname(dst), exist_ok=True)
    source = pick_source(entry)
    if entry.get("narrow", 1) != 1:
        narrow(source, dst, entry["narrow"])
    else:
        shutil.copyfile(source, dst)
    return entry["path"]

#!/usr/bin/env python3
"""Makes the page's HTML frame: the template with the monospace font and the icon embedded.

The font is cut down to the code page 437 glyphs, its line metrics are set to the height of the
full block, so that the rows of cells meet without gaps and the box lines join, and it goes into
the page as a data: URL, as the icon does, so the page fetches nothing.
"""
import argparse
import base64
import io
import urllib.parse

from fontTools import subset
from fontTools.ttLib import TTFont


# The box-drawing and block characters whose strokes run to the cell's top and bottom.
BOX_AND_BLOCKS = range(0x2500, 0x25A0)
SHADES = (0x2591, 0x2592, 0x2593)
# How far those strokes are drawn past the cell's top and bottom, in font units (0.15 em). The
# page clips each row at its cell's height, so the strokes of one row always reach into the
# next, whatever rounding puts the text a fraction of a pixel up or down: no seam between rows.
STROKE_OVERHANG = 307


def extend_strokes(font, top, bottom):
    """Moves the points of the box and block glyphs that lie on the cell's top or bottom edge out
    by STROKE_OVERHANG; every other point, and so every stroke inside the cell, stays put."""
    from fontTools.pens.recordingPen import DecomposingRecordingPen
    from fontTools.pens.ttGlyphPen import TTGlyphPen

    glyphs = font.getGlyphSet()
    glyf = font["glyf"]

    def moved(point):
        x, y = point
        if y >= top - 2:
            return (x, y + STROKE_OVERHANG)
        if y <= bottom + 2:
            return (x, y - STROKE_OVERHANG)
        return point

    cmap = font.getBestCmap()
    for code in BOX_AND_BLOCKS:
        if code in SHADES or code not in cmap:
            continue
        name = cmap[code]
        recording = DecomposingRecordingPen(glyphs)
        glyphs[name].draw(recording)
        pen = TTGlyphPen(None)
        for operator, points in recording.value:
            getattr(pen, operator)(*[p if p is None else moved(p) for p in points])
        glyf[name] = pen.glyph()


def font_subset(path, unicodes):
    font = TTFont(path)
    options = subset.Options()
    options.layout_features = []
    options.name_IDs = [0, 1, 2, 7, 13, 14]  # copyright, names, trademark, licence and its URL
    options.hinting = False
    options.notdef_outline = True
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=unicodes)
    subsetter.subset(font)

    # The cell: the full block's top to its bottom.
    glyphs = font.getGlyphSet()
    block = font.getBestCmap()[0x2588]
    from fontTools.pens.boundsPen import BoundsPen
    pen = BoundsPen(glyphs)
    glyphs[block].draw(pen)
    _, bottom, _, top = pen.bounds
    extend_strokes(font, top, bottom)
    hhea, os2 = font["hhea"], font["OS/2"]
    hhea.ascent, hhea.descent, hhea.lineGap = top, bottom, 0
    os2.sTypoAscender, os2.sTypoDescender, os2.sTypoLineGap = top, bottom, 0
    os2.usWinAscent, os2.usWinDescent = top, -bottom
    os2.fsSelection |= 1 << 7  # USE_TYPO_METRICS
    out = io.BytesIO()
    font.flavor = "woff2"
    font.save(out)
    advance = font["hmtx"][font.getBestCmap()[ord("A")]][0]
    return out.getvalue(), font["head"].unitsPerEm, advance, top - bottom


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--font", required=True)
    parser.add_argument("--glyphs", required=True, help="file with the U+XXXX list")
    parser.add_argument("--template", required=True)
    parser.add_argument("--icon", required=True, help="the page's icon, an SVG file")
    parser.add_argument("--output", required=True)
    args = parser.parse_args()

    with open(args.glyphs, encoding="ascii") as f:
        unicodes = sorted({int(u.strip()[2:], 16) for u in f.read().split(",") if u.strip()})
    data, units, advance, height = font_subset(args.font, unicodes)
    with open(args.template, encoding="utf-8") as f:
        page = f.read()
    page = page.replace("@FONT_DATA@", base64.b64encode(data).decode("ascii"))
    with open(args.icon, encoding="utf-8") as f:
        icon = f.read().strip()
    # Percent-encoded but for what an attribute in double quotes may hold as it is.
    page = page.replace("@ICON_URL@", "data:image/svg+xml," + urllib.parse.quote(icon, safe=" =:/'<>"))
    # The cell's shape in font units: width (every glyph's advance) and height (the line).
    page = page.replace("@CELL_WIDTH@", str(advance / units))
    page = page.replace("@CELL_HEIGHT@", str(height / units))
    with open(args.output, "w", encoding="utf-8") as f:
        f.write(page)


if __name__ == "__main__":
    main()

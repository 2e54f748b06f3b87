#!/usr/bin/env python3
"""Makes the page's HTML frame: the template with the monospace font embedded.

The font is cut down to the code page 437 glyphs, its line metrics are set to the height of the
full block, so that the rows of cells meet without gaps and the box lines join, and it goes into
the page as a data: URL, so the page fetches nothing.
"""
import argparse
import base64
import io

from fontTools import subset
from fontTools.ttLib import TTFont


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
    parser.add_argument("--output", required=True)
    args = parser.parse_args()

    with open(args.glyphs, encoding="ascii") as f:
        unicodes = sorted({int(u.strip()[2:], 16) for u in f.read().split(",") if u.strip()})
    data, units, advance, height = font_subset(args.font, unicodes)
    with open(args.template, encoding="utf-8") as f:
        page = f.read()
    page = page.replace("@FONT_DATA@", base64.b64encode(data).decode("ascii"))
    # The cell's shape in font units: width (every glyph's advance) and height (the line).
    page = page.replace("@CELL_WIDTH@", str(advance / units))
    page = page.replace("@CELL_HEIGHT@", str(height / units))
    with open(args.output, "w", encoding="utf-8") as f:
        f.write(page)


if __name__ == "__main__":
    main()

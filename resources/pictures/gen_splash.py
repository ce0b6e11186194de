#!/usr/bin/env python3
"""Writes the program's title pictures from shared parts:

  construction.svg  265x194  the construction illustration (house model,
                             tower crane, rolled plans on spread drawings)
  logo.svg          195x122  the maker's logo: a blue letter mark with grey
                             stripes and the name in bold serif beneath
  splash.svg        262x499  both of them with the product line and the list
                             of calculators, inside a thin grey frame

The logo's name is drawn as outlines from DejaVu Serif Bold (Debian:
fonts-dejavu-core; fontTools needed only when generating) so it looks the
same wherever it is shown.

    python3 gen_splash.py     (writes the three files beside this script)
"""
import os

from svgkit import Svg, f, outlined_text

HERE = os.path.dirname(os.path.abspath(__file__))
LOGO_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf"
MAKER = "КАЛЕНОР"
TEXT_FONT = "Tahoma"
CALCULATORS = [
    "Единична интерполация",
    "Четворна интерполация",
    "Квадратно уравнение",
    "Система с две неизвестни",
    "Обемни тегла",
    "Преобразувател на единици",
    "Преобразувател на наклон и др.",
]


def poly(points, fill, stroke="none", width=0.8, extra=""):
    d = " ".join(("M" if i == 0 else "L") + f"{f(x)} {f(y)}" for i, (x, y) in enumerate(points)) + " Z"
    return f'<path d="{d}" fill="{fill}" stroke="{stroke}" stroke-width="{width}"{extra}/>'


def seg(p, q, color, width):
    return (f'<path d="M{f(p[0])} {f(p[1])} L{f(q[0])} {f(q[1])}" stroke="{color}" '
            f'stroke-width="{width}" fill="none"/>')


def crane():
    yellow, dark = "#f2b705", "#8a6a00"
    parts = []
    mast_x0, mast_x1, foot, head = 176.0, 186.0, 142.0, 30.0
    # Mast: two chords with a zigzag lattice.
    parts.append(seg((mast_x0, foot), (mast_x0, head), yellow, 1.6))
    parts.append(seg((mast_x1, foot), (mast_x1, head), yellow, 1.6))
    y, left = foot, True
    while y - 8 > head:
        parts.append(seg((mast_x0 if left else mast_x1, y), (mast_x1 if left else mast_x0, y - 8), yellow, 0.8))
        y -= 8
        left = not left
    # Jib to the right, counter-jib to the left, both latticed.
    jib_top, jib_bottom = 24.0, 31.0
    parts.append(seg((120, jib_top), (258, jib_top + 3), yellow, 1.4))
    parts.append(seg((120, jib_bottom), (258, jib_top + 5), yellow, 1.4))
    x, up = 124.0, True
    while x + 7 < 256:
        t0, t1 = (x - 120) / 138, (x + 7 - 120) / 138
        y0 = (jib_top + 3 * t0) if up else (jib_bottom + (jib_top + 5 - jib_bottom) * t0)
        y1 = (jib_bottom + (jib_top + 5 - jib_bottom) * t1) if up else (jib_top + 3 * t1)
        parts.append(seg((x, y0), (x + 7, y1), yellow, 0.7))
        x += 7
        up = not up
    # Tower top and the ties to both ends.
    parts.append(poly([(mast_x0, head), (mast_x1, head), (181, 8)], "none", yellow, 1.3))
    parts.append(seg((181, 8), (250, jib_top + 3), dark, 0.6))
    parts.append(seg((181, 8), (124, jib_top), dark, 0.6))
    parts.append(poly([(122, 31), (140, 31), (140, 42), (122, 42)], "#7d7d7d", "#555555", 0.6))  # counterweight
    parts.append(poly([(186, 31), (197, 31), (197, 41), (186, 41)], yellow, dark, 0.7))          # cab
    parts.append(poly([(188, 33), (195, 33), (195, 37), (188, 37)], "#bfe3f5"))
    # Trolley, cable and hook with a load of beams.
    parts.append(poly([(226, 30), (234, 30), (234, 34), (226, 34)], dark))
    parts.append(seg((230, 34), (230, 76), "#444444", 0.6))
    parts.append(f'<path d="M230 76 L230 80 A2.5 2.5 0 1 1 227.5 82.5" stroke="#444444" stroke-width="1" fill="none"/>')
    parts.append(seg((230, 80), (219, 92), "#444444", 0.5))
    parts.append(seg((230, 80), (241, 92), "#444444", 0.5))
    parts.append(poly([(214, 92), (246, 92), (246, 96), (214, 96)], "#b5651d", "#7a4010", 0.5))
    parts.append(poly([(214, 96), (246, 96), (246, 100), (214, 100)], "#c77a2c", "#7a4010", 0.5))
    return parts


def drawings():
    parts = []
    # Spread sheets in perspective, a blue print under a white one.
    parts.append(poly([(70, 150), (236, 136), (262, 186), (86, 193)], "#2f6db5", "#1d4e8a", 0.8))
    for i in range(1, 6):
        t = i / 6
        a = (70 + 16 * t, 150 + 43 * t)
        b = (236 + 26 * t, 136 + 50 * t)
        parts.append(seg(a, b, "#9cc3ef", 0.4))
    parts.append(poly([(8, 160), (150, 148), (172, 190), (18, 194)], "#ffffff", "#8c8c8c", 0.8))
    # Plan lines on the white sheet: walls of a floor plan.
    plan = [((30, 166), (140, 157)), ((34, 184), (150, 178)), ((30, 166), (34, 184)),
            ((140, 157), (150, 178)), ((84, 162), (89, 181)), ((32, 175), (86, 171)),
            ((110, 160), (113, 168)), ((118, 167), (146, 165))]
    for p, q in plan:
        parts.append(seg(p, q, "#3a5a8a", 0.9))
    parts.append(seg((24, 189), (160, 184), "#7a7a7a", 0.4))
    # Rolled plans lying on the sheets: cylinders with elliptic ends.
    for (x0, y0, length, color, end) in ((120, 168, 110, "#f4f1e6", "#d8d2bd"),
                                         (132, 177, 100, "#dbe9f7", "#a9c6e6"),
                                         (150, 156, 90, "#fbfbf6", "#dcd9cc")):
        r = 5.5
        parts.append(poly([(x0, y0 - r), (x0 + length, y0 - r - 6), (x0 + length, y0 + r - 6), (x0, y0 + r)],
                          color, "#8f8f8f", 0.6))
        parts.append(f'<ellipse cx="{f(x0 + length)}" cy="{f(y0 - 6)}" rx="2.6" ry="{f(r)}" fill="{end}" '
                     'stroke="#8f8f8f" stroke-width="0.6"/>')
        parts.append(f'<ellipse cx="{f(x0 + length)}" cy="{f(y0 - 6)}" rx="0.9" ry="1.8" fill="#8f8f8f"/>')
        parts.append(f'<ellipse cx="{f(x0)}" cy="{f(y0)}" rx="2.6" ry="{f(r)}" fill="{end}" '
                     'stroke="#8f8f8f" stroke-width="0.6"/>')
    return parts


def house():
    parts = []
    wall, wall_side, roof, roof_dark = "#f3e3c3", "#d9c29a", "#c0392b", "#92281d"
    # Front (gable) face, side face, two roof planes.
    parts.append(poly([(26, 112), (66, 112), (66, 158), (26, 158)], wall, "#8a7350", 0.7))
    parts.append(poly([(66, 112), (118, 100), (118, 146), (66, 158)], wall_side, "#8a7350", 0.7))
    parts.append(poly([(22, 114), (46, 84), (70, 114)], wall, "#8a7350", 0.7))
    parts.append(poly([(46, 84), (98, 72), (122, 101), (70, 114)], roof, roof_dark, 0.8))
    parts.append(poly([(22, 114), (46, 84), (48, 86), (26, 114)], roof_dark))
    parts.append(poly([(106, 76), (112, 75), (112, 88), (106, 89)], "#8d4b3a", "#5c2e22", 0.5))  # chimney
    # Door and windows.
    parts.append(poly([(40, 134), (52, 134), (52, 158), (40, 158)], "#7b4a26", "#4e2d15", 0.6))
    parts.append(poly([(42, 96), (50, 96), (50, 106), (42, 106)], "#bfe3f5", "#5a6b78", 0.6))
    for x0 in (74, 96):
        parts.append(poly([(x0, 121 - (x0 - 66) * 0.23), (x0 + 12, 121 - (x0 + 12 - 66) * 0.23),
                           (x0 + 12, 135 - (x0 + 12 - 66) * 0.23), (x0, 135 - (x0 - 66) * 0.23)],
                          "#bfe3f5", "#5a6b78", 0.6))
    # The model's base board.
    parts.append(poly([(18, 158), (66, 160), (126, 146), (126, 149), (66, 164), (18, 162)], "#9b9b9b", "#6f6f6f", 0.5))
    return parts


def illustration():
    """The construction illustration in a 265x194 box, on white."""
    parts = ['<rect x="0" y="0" width="265" height="194" fill="#ffffff"/>',
             '<linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">'
             '<stop offset="0" stop-color="#dcecf9"/><stop offset="1" stop-color="#ffffff"/></linearGradient>',
             '<rect x="0" y="0" width="265" height="140" fill="url(#sky)"/>']
    return parts + crane() + drawings() + house()


def logo(x, y):
    """The logo in a 195x122 box at (x, y), white behind it."""
    blue, grey = "#1d4f9c", "#9a9a9a"
    parts = [f'<rect x="{f(x)}" y="{f(y)}" width="195" height="122" fill="#ffffff"/>']
    # Grey stripes behind the mark, as if it were moving to the left.
    for i, (x0, w) in enumerate(((18, 156), (30, 144), (42, 132), (54, 120))):
        sy = y + 16 + i * 13
        parts.append(f'<rect x="{f(x + x0)}" y="{f(sy)}" width="{f(w)}" height="6" fill="{grey}"/>')
    # The letter mark: a bold, slanted K.
    k = [(70, 8), (92, 8), (86, 36), (116, 8), (142, 8), (100, 44), (126, 80), (100, 80), (80, 52),
         (74, 80), (52, 80)]
    parts.append(poly([(x + px, y + py) for px, py in k], blue, "#ffffff", 1.6))
    name, width = outlined_text(LOGO_FONT, MAKER, 24, 0, 0, "#1b1b1b")
    parts.append(f'<g transform="translate({f(x + (195 - width) / 2)} {f(y + 112)})">{name}</g>')
    return parts


def write(path, svg, parts):
    for p in parts:
        svg.raw(p)
    svg.write(os.path.join(HERE, path))


def main():
    write("construction.svg", Svg(265, 194, "Construction: a house model, a tower crane and building plans",
                                  "gen_splash.py"), illustration())
    write("logo.svg", Svg(195, 122, f"{MAKER} logo", "gen_splash.py"), logo(0, 0))

    splash = ['<rect x="0" y="0" width="262" height="499" fill="#ffffff"/>',
              '<g transform="translate(-2 0)">'] + illustration() + ['</g>']
    splash.append(f'<text x="24" y="219" font-family="{TEXT_FONT}" font-size="13.3" fill="#000000">'
                  'Велмарис +</text>')
    splash.append(f'<text x="236" y="219" font-family="{TEXT_FONT}" font-size="13.3" fill="#000000" '
                  'text-anchor="end">v.3.0</text>')
    for row, line in enumerate(CALCULATORS):
        splash.append(f'<text x="131" y="{237 + row * 22}" font-family="{TEXT_FONT}" font-size="13.3" '
                      f'fill="#000000" text-anchor="middle">{line}</text>')
    splash += logo(33.5, 372)
    splash.append('<rect x="0.5" y="0.5" width="261" height="498" fill="none" stroke="#a0a0a0" stroke-width="1"/>')
    write("splash.svg", Svg(262, 499, "Velmaris+ splash", "gen_splash.py"), splash)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes distributed_loads.svg: a uniform and a triangular distributed load
on a beam of span L, each with its resultant F_R drawn at its centroid
(L/2 and 2L/3 from the left end) and its caption at the left.

    python3 gen_loads.py > distributed_loads.svg
"""
import sys
from fractions import Fraction

from svgkit import Svg, f

RED, LOAD_FILL, LOAD_LINE = "#d81f1f", "#c9c9c9", "#6a6a6a"
SANS = "Tahoma"
LEFT, RIGHT = 110.0, 206.0
ROW_HEIGHT = 80.0


def dimension(svg, x0, x1, y, label):
    svg.line((x0, y), (x1, y), "#333333", 0.7)
    for x in (x0, x1):
        svg.line((x, y - 4), (x, y + 4), "#333333", 0.7)
        svg.line((x - 2.2, y + 2.2), (x + 2.2, y - 2.2), "#333333", 1.1)
    svg.text((x0 + x1) / 2, y - 2.5, label, 9, "#222222", "serif", anchor="middle", italic=True)


def beam(svg, top, title, formula_tail, height_at, centroid, centroid_label):
    """One load case; height_at(t) is the load's height at t in [0, 1] along the span."""
    beam_y = top + 34
    span = RIGHT - LEFT
    outline = [(LEFT, beam_y)]
    steps = 24
    outline += [(LEFT + span * i / steps, beam_y - height_at(i / steps)) for i in range(steps + 1)]
    outline.append((RIGHT, beam_y))
    d = " ".join(("M" if i == 0 else "L") + f"{f(x)} {f(y)}" for i, (x, y) in enumerate(outline)) + " Z"
    svg.raw(f'<path d="{d}" fill="{LOAD_FILL}" stroke="{LOAD_LINE}" stroke-width="0.7"/>')
    for i in range(9):
        t = i / 8
        h = height_at(t)
        x = LEFT + 3 + (span - 6) * t
        if h > 5:
            svg.arrow((x, beam_y - h), (x, beam_y), "#444444", 0.7, 3.5, 1.6)
    svg.raw(f'<path d="M{f(LEFT)} {f(beam_y)} L{f(RIGHT)} {f(beam_y)} L{f(RIGHT)} {f(beam_y + 4)} '
            f'L{f(LEFT)} {f(beam_y + 4)} Z" fill="#555555" stroke="none"/>')
    svg.text(RIGHT + 3, beam_y - height_at(1.0) + 4, "w", 10, "#222222", "serif", italic=True)

    x = LEFT + span * float(centroid)
    svg.arrow((x, top + 2), (x, beam_y - 1), RED, 1.7, 7, 3)
    svg.indexed(x - 17, top + 12, "F", "R", 11, RED, SANS, italic=False, advance=6.5)
    dimension(svg, LEFT, x, beam_y + 15, centroid_label)
    dimension(svg, LEFT, RIGHT, beam_y + 30, "L")

    svg.text(4, top + 20, title[0], 9.5, "#222222", SANS)
    svg.text(4, top + 32, title[1], 9.5, "#222222", SANS)
    svg.indexed(4, top + 50, "F", "R", 10.5, RED, SANS, italic=False, advance=6.3)
    svg.text(17, top + 50, formula_tail, 10.5, RED, SANS)


def main():
    svg = Svg(223, 157, "Uniform and triangular distributed loads and their resultants", "gen_loads.py")
    peak = 20.0
    beam(svg, 0, ("Uniform", "Distributed Load"), "= wL",
         lambda t: peak, Fraction(1, 2), "L/2")
    beam(svg, ROW_HEIGHT, ("Triangular", "Distributed Load"), "= wL/2",
         lambda t: peak * t, Fraction(2, 3), "2L/3")
    svg.write(sys.argv[1] if len(sys.argv) > 1 else "/dev/stdout")


if __name__ == "__main__":
    main()

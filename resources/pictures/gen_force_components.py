#!/usr/bin/env python3
"""Writes force_components.svg: a force F in the plane split into Fx along
the bottom of a rectangle and Fy up its sides, with the ratios sin and cos.

The short Korean note on the middle arrow ("y component moved across") is
drawn as outlines from NanumGothic (Debian: fonts-nanum) so the picture does
not depend on a Korean font being installed where it is shown.

    python3 gen_force_components.py > force_components.svg
"""
import math
import sys

from svgkit import Svg, f, outlined_text

GREEN, BLUE, MAGENTA = "#1b9a2a", "#1f3fd8", "#c21fb4"
KOREAN_FONT = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf"
SANS = "Tahoma"


def main():
    svg = Svg(266, 132, "Force components in the plane: Fx = F cos theta, Fy = F sin theta",
              "gen_force_components.py")
    left, right, bottom, top = 22.0, 148.0, 102.0, 34.0

    svg.line((left, top), (right, top), "#555555", 1.1, dash="1.5,2.5")
    svg.line((right, bottom), (right, top), GREEN, 1.6)
    svg.raw(f'<path d="M{f(right - 7)} {f(bottom)} L{f(right - 7)} {f(bottom - 7)} L{f(right)} {f(bottom - 7)}" '
            f'stroke="#333333" stroke-width="0.8" fill="none"/>')
    svg.arrow((left, bottom), (right, bottom), BLUE, 1.8, 9, 3.6)
    svg.arrow((left, bottom), (left, top), MAGENTA, 1.8, 9, 3.6)
    svg.arrow((left, bottom), (right, top), GREEN, 1.8, 9, 3.6)

    # The middle arrow: Fy carried from the left side over to the right.
    mid = (bottom + top) / 2 + 2
    svg.arrow((left + 4, mid), (right - 4, mid), "#444444", 0.7, 6, 2.4)
    note, width = outlined_text(KOREAN_FONT, "y성분 이동", 9.5, 0, 0, "#333333")
    # Under the arrow, right of the diagonal, clear of both.
    diagonal_x = left + (bottom - (mid + 2)) / (bottom - top) * (right - left)
    x = max(diagonal_x + 5, (diagonal_x + right) / 2 - width / 2)
    svg.raw(f'<g transform="translate({f(x)} {f(mid + 11)})">{note}</g>')

    angle = math.atan2(bottom - top, right - left)
    r = 20.0
    svg.raw(f'<path d="M{f(left + r)} {f(bottom)} A{f(r)} {f(r)} 0 0 0 '
            f'{f(left + r * math.cos(angle))} {f(bottom - r * math.sin(angle))}" '
            'stroke="#333333" stroke-width="0.8" fill="none"/>')
    svg.text(left + 25, bottom - 4, "θ", 11, "#222222", "serif", italic=True)

    svg.text((left + right) / 2 - 18, (bottom + top) / 2 - 8, "F", 13, GREEN, SANS, bold=False)
    svg.text(right + 5, (bottom + top) / 2 + 19, "Fy", 11, GREEN, SANS)
    svg.text((left + right) / 2, bottom + 16, "Fx=F cosθ", 11, BLUE, SANS, anchor="middle")
    svg.text(left - 12, top - 8, "Fy=F sinθ", 11, MAGENTA, SANS)

    svg.text(178, 62, "Fy/F = sin θ", 12, "#222222", SANS)
    svg.text(178, 84, "Fx/F = cos θ", 12, "#222222", SANS)
    svg.write(sys.argv[1] if len(sys.argv) > 1 else "/dev/stdout")


if __name__ == "__main__":
    main()

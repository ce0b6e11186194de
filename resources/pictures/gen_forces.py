#!/usr/bin/env python3
"""Writes force_space.svg (a force F in space split into its vertical part
F_y and its horizontal part F_h, with the angle theta_y to the y axis) and
force_formulas.svg (the two formulas that go with it).

The sketch is an oblique projection: x to the right, y up, z towards the
lower left. A is O + F_h + F_y, so OBAC is a parallelogram. The bottom rows
of both pictures are left empty: the boxes they are shown in are shorter.

    python3 gen_forces.py     (writes both files beside this script)
"""
import math
import os

from svgkit import Svg, f

BLUE, RED = "#1f3fd8", "#d81f1f"
HERE = os.path.dirname(os.path.abspath(__file__))


def space():
    svg = Svg(286, 292, "A force in space and its vertical and horizontal components", "gen_forces.py")
    o = (118.0, 168.0)
    x_unit, z_unit = (1.0, 0.0), (-0.64, 0.56)

    def at(x, y, z):
        return (o[0] + x * x_unit[0] + z * z_unit[0], o[1] - y + x * x_unit[1] + z * z_unit[1])

    b = at(0, 108, 0)
    c = at(104, 0, 86)
    a = at(104, 108, 86)

    # Axes, the dashed continuation of x behind O.
    svg.arrow(o, at(150, 0, 0), width=1.1)
    svg.arrow(o, at(0, 158, 0), width=1.1)
    svg.arrow(o, at(0, 0, 160), width=1.1)
    svg.line(o, at(-96, 0, 0), width=0.9, dash="5,3")
    svg.text(*at(143, -16, 0), "x", 15, italic=True)
    svg.text(*at(6, 156, 0), "y", 15, italic=True)
    zx, zy = at(0, 0, 160)
    svg.text(zx + 2, zy + 14, "z", 15, italic=True)
    svg.text(o[0] - 16, o[1] + 14, "O", 14, italic=True)

    # Closing lines of the parallelogram.
    svg.line(b, a, BLUE, 0.8)
    svg.line(a, c, BLUE, 0.8)

    # Components and the force.
    svg.arrow(o, b, RED, 2.0, 11, 4)
    svg.arrow(o, c, RED, 2.0, 11, 4)
    svg.arrow(o, a, BLUE, 2.2, 12, 4.4)
    svg.text(b[0] - 16, b[1] + 2, "B", 14, italic=True)
    svg.text(a[0] + 6, a[1] + 2, "A", 14, italic=True)
    svg.text(c[0] + 5, c[1] + 14, "C", 14, italic=True)
    svg.indexed(o[0] - 30, (o[1] + b[1]) / 2 + 22, "F", "y", 16, RED)
    svg.indexed((o[0] + c[0]) / 2 - 4, (o[1] + c[1]) / 2 + 24, "F", "h", 16, RED)
    svg.text((o[0] + a[0]) / 2 + 14, (o[1] + a[1]) / 2 + 12, "F", 16, BLUE, italic=True)

    # theta_y: from the y axis down to F, the head on F.
    r = 40.0
    fa = math.atan2(o[1] - a[1], a[0] - o[0])
    start = math.radians(90)
    p1 = (o[0] + r * math.cos(start), o[1] - r * math.sin(start))
    p2 = (o[0] + r * math.cos(fa), o[1] - r * math.sin(fa))
    back = fa + math.radians(9)
    p_shaft = (o[0] + r * math.cos(back), o[1] - r * math.sin(back))
    svg.raw(f'<path d="M{f(p1[0])} {f(p1[1])} A{f(r)} {f(r)} 0 0 1 {f(p_shaft[0])} {f(p_shaft[1])}" '
            'stroke="#000000" stroke-width="0.9" fill="none"/>')
    svg.arrow_head(p2, (p2[0] - p_shaft[0], p2[1] - p_shaft[1]), "#000000", 7, 2.8)
    mid = (start + fa) / 2
    svg.indexed(o[0] + (r + 4) * math.cos(mid) - 2, o[1] - (r + 4) * math.sin(mid) - 6, "θ", "y", 15)
    svg.write(os.path.join(HERE, "force_space.svg"))


def formulas():
    svg = Svg(176, 104, "The vertical and horizontal components of F", "gen_forces.py")
    for row, (index, fn, theta_x) in enumerate((("y", "cos", 112), ("h", "sin", 106))):
        y = 34 + row * 36
        svg.indexed(12, y, "F", index, 19)
        svg.text(40, y, "=", 19)
        svg.text(58, y, "F", 19, italic=True)
        svg.text(75, y, fn, 19)
        svg.indexed(theta_x, y, "θ", "y", 19, advance=10)
    svg.write(os.path.join(HERE, "force_formulas.svg"))


if __name__ == "__main__":
    space()
    formulas()

#!/usr/bin/env python3
"""Writes slope_example.svg: a worked example of a slope in degrees. A
purple right triangle with run 100 and rise 50 drawn to scale, its angle
atan(50 / 100) = 26.6 degrees marked in red, and the working beneath.

    python3 gen_slope_example.py > slope_example.svg
"""
import math
import sys

from svgkit import Svg, f

PURPLE, RED = "#7b2fa8", "#d81f1f"
RUN, RISE = 100, 50


def main():
    degrees = math.degrees(math.atan(RISE / RUN))
    shown = f"{degrees:.1f}"
    svg = Svg(174, 200, "Worked example: the slope in degrees from rise and run", "gen_slope_example.py")
    scale = 1.34
    left, base = 16.0, 96.0
    right, top = left + RUN * scale, base - RISE * scale
    svg.raw(f'<path d="M{f(left)} {f(base)} L{f(right)} {f(base)} L{f(right)} {f(top)} Z" '
            f'stroke="{PURPLE}" stroke-width="2.2" fill="none" stroke-linejoin="round"/>')
    svg.raw(f'<path d="M{f(right - 8)} {f(base)} L{f(right - 8)} {f(base - 8)} L{f(right)} {f(base - 8)}" '
            f'stroke="{PURPLE}" stroke-width="1" fill="none"/>')
    r = 30.0
    a = math.radians(degrees)
    svg.raw(f'<path d="M{f(left + r)} {f(base)} A{f(r)} {f(r)} 0 0 0 '
            f'{f(left + r * math.cos(a))} {f(base - r * math.sin(a))}" stroke="{RED}" stroke-width="1" fill="none"/>')
    svg.text(left + r + 4, base - 4, f"{shown}°", 11, RED, "Tahoma")
    svg.text((left + right) / 2, base + 15, f"Run = {RUN}", 11.5, PURPLE, "Tahoma", anchor="middle")
    svg.text(right + 13, (base + top) / 2, f"Rise = {RISE}", 11.5, PURPLE, "Tahoma", anchor="middle", rotate=-90)

    svg.text(10, 134, "Slope degree", 12.5, family="DejaVu Sans, sans-serif", bold=True)
    for row, line in enumerate(("= arctan (rise / run)", f"= arctan ({RISE} ÷ {RUN})", f"= {shown}")):
        svg.text(18, 153 + row * 18, line, 12, family="Tahoma")
    svg.write(sys.argv[1] if len(sys.argv) > 1 else "/dev/stdout")


if __name__ == "__main__":
    main()

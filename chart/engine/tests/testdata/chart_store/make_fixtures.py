#!/usr/bin/env python3
"""Writes the series "Data" fixtures of the chart storage tests, independently of the C++ code.

A "Data" block: one flags byte (1 = not-mandatory values, 2 = colours, 4 = labels, 8 = mark
positions), a signed 32-bit point count, then per point: [not-mandatory double] mandatory
double [colour int32] [length byte + label bytes in code page 936] [further values]
[34-byte mark position]. Little-endian throughout.

Run from this folder: python3 make_fixtures.py
"""

import os
import struct

CL_DEFAULT = 0x20000000
CL_NONE = 0x1FFFFFFF
HERE = os.path.dirname(os.path.abspath(__file__))


def mark_position(arrow_from=(0, 0), arrow_fix=False, arrow_to=(0, 0), custom=False, height=0,
                  left_top=(0, 0), width=0):
    return (struct.pack("<ii", *arrow_from) + bytes([1 if arrow_fix else 0]) +
            struct.pack("<ii", *arrow_to) + bytes([1 if custom else 0]) +
            struct.pack("<i", height) + struct.pack("<ii", *left_top) + struct.pack("<i", width))


def data_block(points, flags, extra_lists=0):
    """points: dicts with x (not mandatory), y (mandatory), color, label, extra, mark."""
    out = bytearray(struct.pack("<Bi", flags, len(points)))
    for p in points:
        if flags & 1:
            out += struct.pack("<d", p["x"])
        out += struct.pack("<d", p["y"])
        if flags & 2:
            out += struct.pack("<I", p.get("color", CL_DEFAULT))
        if flags & 4:
            label = p.get("label", "").encode("cp936")
            assert len(label) <= 255
            out += bytes([len(label)]) + label
        for v in p.get("extra", [])[:extra_lists]:
            out += struct.pack("<d", v)
        if flags & 8:
            out += p.get("mark", mark_position())
    return bytes(out)


def fixtures():
    yield "x012", data_block([{"y": 5.0}, {"y": 6.5}, {"y": -7.25}], 0)
    yield "x013", data_block([{"x": 0.0, "y": 5.0}, {"x": 1.0, "y": 6.0},
                              {"x": 3.0, "y": 7.0}], 1)
    yield "null_point", data_block([{"y": 1.0}, {"y": 0.0, "color": CL_NONE},
                                    {"y": 3.0, "color": 0x0000FF}], 2)
    custom = mark_position((10, 20), True, (30, 40), True, 15, (5, 6), 44)
    yield "custom_mark", data_block([{"y": 1.0}, {"y": 2.0, "mark": custom}, {"y": 3.0}], 8)
    # A horizontal series: the first double of a record is its Y, the second its X.
    yield "horizontal", data_block([{"x": 10.0, "y": 100.0}, {"x": 20.0, "y": 50.0},
                                    {"x": 30.0, "y": 75.0}], 1)
    # Only one label, far past the first hundred.
    yield "label_at_500", data_block(
        [{"y": float(i), "label": ("late" if i == 500 else "")} for i in range(502)], 4)
    yield "chinese_labels", data_block([{"y": 1.0, "label": "中文"}, {"y": 2.0, "label": "abc"},
                                        {"y": 3.0, "label": "图表中文"}], 4)
    # A series with one further value list (index 2).
    yield "extra_list", data_block([{"x": 2.0, "y": 1.0, "extra": [11.0]},
                                    {"x": 4.0, "y": 2.0, "extra": [22.0]}], 1, extra_lists=1)
    # Everything at once.
    yield "all_fields", data_block([
        {"x": 0.5, "y": 1.0, "color": 0x00FF00, "label": "一", "extra": [],
         "mark": mark_position(custom=True, height=12, width=30, left_top=(1, 2))},
        {"x": 1.5, "y": 2.0, "color": CL_DEFAULT, "label": ""},
        {"x": 2.5, "y": 3.0, "color": CL_NONE, "label": "three"},
    ], 1 | 2 | 4 | 8)


def main():
    for name, data in fixtures():
        with open(os.path.join(HERE, name + ".data"), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()

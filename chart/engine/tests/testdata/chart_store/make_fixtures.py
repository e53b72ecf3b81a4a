#!/usr/bin/env python3
"""Writes the fixtures of the chart storage tests, independently of the C++ code: series "Data"
blocks (*.data) and a whole chart in the component stream (chart.stream).

A "Data" block: one flags byte (1 = not-mandatory values, 2 = colours, 4 = labels, 8 = mark
positions), a signed 32-bit point count, then per point: [not-mandatory double] mandatory
double [colour int32] [length byte + label bytes in code page 936] [further values]
[34-byte mark position]. Little-endian throughout.

The component stream: "TPF0", then per component its class name and name (1-byte length
each), its properties (name with a 1-byte length, then a tagged value), a 0 byte, its child
components and a 0 byte. Value tags: 1 list, 2/3/4 integers of 8/16/32 bits, 6 string,
7 identifier, 8 false, 9 true, 10 binary (4-byte length), 14 collection.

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


# ---- the component stream

def short_str(text):
    b = text.encode("cp936")
    assert len(b) <= 255
    return bytes([len(b)]) + b


def integer(v):
    if -128 <= v <= 127:
        return bytes([2]) + struct.pack("<b", v)
    if -32768 <= v <= 32767:
        return bytes([3]) + struct.pack("<h", v)
    return bytes([4]) + struct.pack("<i", v)


def string(text):
    return bytes([6]) + short_str(text)


def ident(name):
    return bytes([7]) + short_str(name)


def boolean(v):
    return bytes([9 if v else 8])


def binary(data):
    return bytes([10]) + struct.pack("<i", len(data)) + data


def string_list(lines):
    return bytes([1]) + b"".join(string(t) for t in lines) + b"\0"


def collection(items):
    """items: lists of (name, value bytes)."""
    out = bytearray([14])
    for props in items:
        out += bytes([1]) + properties(props) + b"\0"
    return bytes(out + b"\0")


def properties(props):
    return b"".join(short_str(name) + value for name, value in props)


def component(class_name, name, props, children=()):
    return (short_str(class_name) + short_str(name) + properties(props) + b"\0" +
            b"".join(children) + b"\0")


def chart_stream():
    velocity = data_block([{"y": 12.5, "label": "收缩期"}, {"y": 30.0, "label": "peak"},
                           {"y": 8.25, "label": ""}, {"y": 15.0, "label": "舒张期"}], 4)
    flow = data_block([{"x": 0.0, "y": 3.0}, {"x": 1.5, "y": 4.0}, {"x": 2.0, "y": 2.5},
                       {"x": 3.5, "y": 5.0}], 1)
    marked = mark_position((40, 60), False, (40, 50), True, 14, (30, 36), 24)
    points = data_block([{"y": 1.0, "color": 0x0000FF}, {"y": 2.0, "mark": marked},
                         {"y": 0.0, "color": CL_NONE}, {"y": 4.0}], 2 | 8)
    series = [
        component("TLineSeries", "Series1", [
            ("Marks.Visible", boolean(True)),
            ("SeriesColor", integer(0x0000FF)),
            ("Title", string("Velocity")),
            ("VertAxis", ident("aCustomVertAxis")),
            ("CustomVertAxis", integer(0)),
            ("Data", binary(velocity)),
        ]),
        component("TAreaSeries", "Series2", [
            ("SeriesColor", integer(0x00A000)),
            ("Title", string("Flow")),
            ("Identifier", string("flow")),
            ("Style", integer(5)),
            ("Data", binary(flow)),
        ]),
        component("TPointSeries", "Series3", [
            ("Marks.Visible", boolean(True)),
            ("SeriesColor", integer(0xFF0000)),
            ("Title", string("Index")),
            ("Data", binary(points)),
        ]),
    ]
    chart = component("TChart", "Chart1", [
        ("Title.Text.Strings", string_list(["Blood flow", "血流"])),
        ("Foot.Text.Strings", string_list(["Lumetra"])),
        ("View3D", boolean(False)),
        ("Legend.Alignment", ident("laBottom")),
        ("CustomAxes", collection([[("Horizontal", boolean(False)),
                                    ("Inverted", boolean(True))]])),
        ("BackColor", ident("clYellow")),
        ("ColorPaletteIndex", integer(2)),
        ("ScaleLastPage", boolean(False)),
    ], series)
    return b"TPF0" + chart


INT_MAX = 2**31 - 1
INT_MIN = -2**31


def huge_margins_stream():
    """A chart whose margins reach past the int range once taken as pixels of the chart."""
    points = data_block([{"y": 1.0, "label": "a"}, {"y": 3.0, "label": "b"},
                         {"y": 2.0, "label": "c"}], 4)
    series = [component("TLineSeries", "Series1", [
        ("Marks.Visible", boolean(True)),
        ("Data", binary(points)),
    ])]
    chart = component("TChart", "Chart1", [
        ("MarginLeft", integer(INT_MAX)),
        ("MarginTop", integer(5000001)),
        ("MarginRight", integer(INT_MIN)),
        ("MarginBottom", integer(-5000001)),
    ], series)
    return b"TPF0" + chart


def huge_marks_stream():
    """A 3-D chart whose series keeps custom mark boxes at the ends of the int range."""
    far = mark_position((INT_MAX, INT_MIN), True, (INT_MIN, INT_MAX), True, INT_MAX,
                        (INT_MAX, INT_MAX), INT_MAX)
    near = mark_position((INT_MIN, INT_MAX), False, (INT_MAX, INT_MIN), True, INT_MIN,
                         (INT_MIN, INT_MIN), INT_MIN)
    points = data_block([{"y": 1.0, "mark": far}, {"y": 2.0, "mark": near}, {"y": 3.0}], 8)
    series = [component("TPointSeries", "Series1", [
        ("Marks.Visible", boolean(True)),
        ("Data", binary(points)),
    ])]
    return b"TPF0" + component("TChart", "Chart1", [], series)


def main():
    for name, data in fixtures():
        with open(os.path.join(HERE, name + ".data"), "wb") as f:
            f.write(data)
    for name, data in [("chart", chart_stream()), ("huge_margins", huge_margins_stream()),
                       ("huge_marks", huge_marks_stream())]:
        with open(os.path.join(HERE, name + ".stream"), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""The pictures, shapes and frames checks of our PDF on pages written by hand in our PDF's
operators: what the template lays out passes, each fault fails its check."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import export_readers as er  # noqa: E402
import pdf_ink  # noqa: E402
import random_reports as rr  # noqa: E402

try:
    import fitz
except ImportError:  # the system's python3 has it (python3-fitz)
    fitz = None

PAGE_H = 400  # points


def box(kind, name, left, top, width, height):
    o = rr.Box(kind, name, left, top, width, height)
    o.turned, o.text = False, None
    return o


def line(x1, y1, x2, y2, rgb="0 0 0", width=0.75, dashes=""):
    """A stroke as our PDF writes it, from report units on a page without margins."""
    y = lambda v: PAGE_H - v * 0.75
    return (f"{rgb} RG\r\n{width} w\r\n" + (f"{dashes}\r\n" if dashes else "[] 0 d\r\n") +
            f"{x1 * 0.75} {y(y1)} m\r\n{x2 * 0.75} {y(y2)} l\r\nS\r\n")


def sides(left, top, w, h, which, **pen):
    x1, y1, x2, y2 = left, top, left + w, top + h
    at = {"top": (x1, y1, x2, y1), "right": (x2, y1, x2, y2), "bottom": (x1, y2, x2, y2),
          "left": (x1, y1, x1, y2)}
    return "".join(line(*at[s], **pen) for s in which)


def picture_bitmap(prop, dx, dy, place):
    """The bitmap our PDF writes for a picture view of dx by dy units: the picture drawn at
    place (left, top, width, height) on white, inline (as PNG: this PyMuPDF writes no
    JPEG)."""
    raw = bytes.fromhex(prop)
    pic = fitz.Pixmap(raw[13:13 + int.from_bytes(raw[9:13], "little")])
    doc = fitz.open()
    page = doc.new_page(width=dx + 1, height=dy + 1)
    left, top, w, h = place
    page.insert_image(fitz.Rect(left, top, left + w, top + h), pixmap=pic, keep_proportion=False)
    bitmap = page.get_pixmap(alpha=False)
    png = bitmap.tobytes("png")
    return (f"q\r\n{dx * 0.75} 0 0 {dy * 0.75} 0 {PAGE_H - dy * 0.75} cm\r\nBI\r\n"
            f"/W {bitmap.width}\r\n/H {bitmap.height}\r\n/CS /RGB\r\n/BPC 8\r\n/I true\r\n"
            "/F [/DCT]\r\nID\r\n").encode() + png + b"\r\nEI\r\nQ\r\n"


class Report:
    paper = ("a4", 210, 297, False, 9, (0, 0, 0, 0))
    page_w, page_h = 700, 500


def failed(objects, attrs, content):
    """The failing checks of one page holding the objects, our PDF's page drawn by content."""
    with tempfile.TemporaryDirectory() as folder:
        doc = fitz.open()
        page = doc.new_page(width=600, height=PAGE_H)
        page.insert_text((0, 0), " ")  # a content stream to replace
        doc.update_stream(page.get_contents()[0],
                          content if isinstance(content, bytes) else content.encode())
        doc.save(os.path.join(folder, "list-pdf.pdf"))
        with open(os.path.join(folder, "list.pp3"), "w", encoding="utf-8") as f:
            f.write("<pgw><sourcepages><TpgwReportPage Name=\"Page1\">" +
                    "".join(f"<{a.get('kind', 'TpgwMemoView')} Name=\"{name}\" " +
                            " ".join(f'{k}="{v}"' for k, v in a.items() if k != "kind") + "/>"
                            for name, a in attrs.items()) + "</TpgwReportPage></sourcepages></pgw>")
        report = Report()
        report.template = os.path.join(folder, "list.pg3")
        with open(report.template, "w", encoding="utf-8") as f:
            f.write('<TpgwReport><TpgwReportPage Name="Page1"/></TpgwReport>')
        band = box("TpgwReportSummary", "ReportSummary1", 0, 0, 700, 300)
        report.prepared = [[(band, objects, [])]]
        r = er.Result(type("Case", (), {"name": "hand"}))
        pdf_ink.check_ink(report, folder, r)
        return sorted({line.split(":")[0].split()[-1] for line in r.lines
                       if line.startswith("FAIL")})


@unittest.skipIf(fitz is None, "no PyMuPDF")
class Ink(unittest.TestCase):
    def test_frames_side_by_side(self):
        memo = [box("TpgwMemoView", "Memo", 20, 20, 200, 40)]
        solid = {"Memo": {"Frame.Typ": 15}}
        double = {"Memo": {"Frame.Typ": 4, "Frame.Style": "fsDouble", "Frame.Width": 2}}
        dotted = {"Memo": {"Frame.Typ": 8, "Frame.Style": "fsDot", "Frame.Color": 255}}
        both = (sides(20, 18, 200, 40, ["top"], width=1.5) +
                sides(20, 22, 200, 40, ["top"], width=1.5))
        dot = dict(rgb="1 0 0", dashes="[2.25 2.25] 0 d")
        cases = [
            (solid, sides(20, 20, 200, 40, ["top", "right", "bottom", "left"]), []),
            (solid, sides(20, 20, 200, 40, ["top", "bottom", "left"]), ["frames"]),
            (solid, sides(20, 20, 200, 40, ["top", "right", "bottom", "left"], width=1.5),
             ["frames"]),
            (double, both, []),
            (double, sides(20, 20, 200, 40, ["top"], width=1.5), ["frames"]),
            (dotted, sides(20, 20, 200, 40, ["bottom"], **dot), []),
            (dotted, sides(20, 20, 200, 40, ["bottom"], rgb="1 0 0"), ["frames"]),
            (dotted, sides(20, 20, 200, 40, ["bottom"], rgb="0 0 0", dashes=dot["dashes"]),
             ["frames"]),
            # A side the frame leaves, drawn.
            ({"Memo": {"Frame.Typ": 8}}, sides(20, 20, 200, 40, ["bottom", "top"]), ["frames"]),
        ]
        for attrs, content, want in cases:
            with self.subTest(attrs=attrs, content=content[:60]):
                self.assertEqual(failed(memo, attrs, content), want)

    def test_outlines_of_shapes(self):
        rect = [box("TpgwShapeView", "Shape", 20, 20, 100, 60)]
        red = {"Shape": {"kind": "TpgwShapeView", "Shape": "skRectangle", "Frame.Color": 255}}
        cases = [
            (red, sides(20, 20, 100, 60, ["top", "right", "bottom", "left"], rgb="1 0 0"), []),
            (red, sides(20, 20, 100, 60, ["top", "right", "bottom", "left"]), ["shapes"]),
            (red, sides(20, 20, 100, 60, ["top", "right", "left"], rgb="1 0 0"), ["shapes"]),
            (red, "", ["shapes"]),
        ]
        for attrs, content, want in cases:
            with self.subTest(content=content[:60]):
                self.assertEqual(failed(rect, attrs, content), want)

    def test_pictures_where_their_modes_put_them(self):
        probe = er.pictures()["ProbePicture"]  # 48 x 36, its border black
        pic = [box("TpgwPictureView", "Picture", 0, 0, 120, 40)]
        keep = {"Picture": {"kind": "TpgwPictureView", "PropData": probe}}
        centred = {"Picture": dict(keep["Picture"], Center="True")}
        as_is = {"Picture": dict(keep["Picture"], Stretched="False", Center="True")}
        fitted = (0, 0, 53, 40)  # 48 x 36 kept in proportion in 120 x 40
        cases = [
            (keep, fitted, []),
            (keep, (0, 0, 120, 40), ["pictures"]),  # its aspect ignored
            (keep, (0, 0, 48, 36), ["pictures"]),  # smaller than its box
            (centred, (33, 0, 53, 40), []),
            (centred, fitted, ["pictures"]),
            (as_is, (36, 2, 48, 36), []),
            (as_is, (36, 2, 43, 32), ["pictures"]),
        ]
        for attrs, place, want in cases:
            modes = [(k, v) for k, v in attrs["Picture"].items() if k != "PropData"]
            with self.subTest(modes=modes, place=place):
                self.assertEqual(failed(pic, attrs, picture_bitmap(probe, 120, 40, place)), want)
        self.assertEqual(failed(pic, keep, ""), ["pictures"])

    def test_thin_pen_beside_a_fill(self):
        """A one-pixel outline's JPEG pixels over a fill, as our PDF held them: the pen's
        brightness, a chroma mixed with the fill's."""
        rgb = lambda *v: tuple(x / 255 for x in v)
        green, navy, blue, pale = rgb(0, 128, 0), rgb(0, 0, 128), rgb(128, 128, 255), \
            rgb(255, 255, 192)
        cases = [
            (rgb(27, 93, 89), green, blue, True),
            (rgb(30, 95, 87), green, blue, True),
            (rgb(9, 10, 38), navy, pale, True),
            (rgb(128, 128, 255), green, blue, False),  # the fill
            (rgb(120, 12, 20), navy, pale, False),  # its red and blue swapped
            (rgb(0, 0, 0), navy, pale, False),
            (rgb(200, 60, 60), green, blue, False),
            (rgb(27, 93, 89), green, rgb(0, 160, 0), False),  # as bright as its fill
        ]
        for c, pen, fill, want in cases:
            with self.subTest(c=c, pen=pen, fill=fill):
                self.assertEqual(pdf_ink.pen_beside_fill(c, pen, fill), want)
        # A wide pen's middle: a greyish pen by its own colour, a strong one by its hue.
        brown, red = rgb(128, 64, 64), rgb(255, 0, 0)
        for c, pen, want in [(rgb(126, 65, 64), brown, True), (rgb(64, 64, 128), brown, False),
                             (rgb(128, 128, 255), brown, False), (rgb(229, 8, 25), red, True),
                             (rgb(25, 8, 229), red, False)]:
            with self.subTest(c=c, pen=pen):
                self.assertEqual(pdf_ink.pen_near(c, pen), want)

    def test_fill_between_double_outlines(self):
        """A small double-outlined shape's inner outline may lie across its middle: its fill
        shows between the outlines."""
        o = box("TpgwShapeView", "Shape", 0, 0, 24, 24)
        fill, pen = (0.5, 1.0, 1.0), (0, 0, 0)

        def bitmap(*bands):
            pix = fitz.Pixmap(fitz.csRGB, fitz.IRect(0, 0, 25, 25), False)
            pix.set_rect(pix.irect, (255, 255, 255))
            for (x0, x1), c in bands:
                pix.set_rect(fitz.IRect(x0, 0, x1, 25), tuple(round(v * 255) for v in c))
            return pix
        ring = bitmap(((0, 3), pen), ((3, 8), fill), ((8, 16), pen), ((16, 21), fill),
                      ((21, 25), pen))
        lost = bitmap(((0, 3), pen), ((8, 16), pen), ((21, 25), pen))
        self.assertTrue(pdf_ink.fill_between(ring, o, 0, 1, 1, fill))
        self.assertFalse(pdf_ink.fill_between(lost, o, 0, 1, 1, fill))


if __name__ == "__main__":
    unittest.main()

#!/usr/bin/env python3
"""Several drawings and print set files on the command line: list, check,
export (one PDF with bookmarks, or a PDF per sheet) and print, on drawings
made by the fixture generator, with a stand-in Jw_cad that records how it
was started.

usage: sets_test.py MULSHEET
"""

import json
import os
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "fixtures"))
sys.path.insert(0, HERE)
import jwwgen  # noqa: E402
from sheets_test import pdf_names  # noqa: E402

MULSHEET = ""
A4 = "254,2100,2970,0,0,2100,2970"
STANDIN = """#!/bin/sh
# Its arguments, one per line, then a blank line, in one write: stand-ins
# started together must not mix their lines.
record=""
for a in "$@"; do record="$record$a
"; done
printf '%s\\n' "$record" >> "$0.log"
"""


def drawing(path, marks, text, stray=False):
    """A drawing with a print-origin mark per key at 500 mm apart, and a text
    on each sheet; `stray` adds a line that no sheet prints."""
    m = jwwgen.new_model()
    for row in m["LayerGroups"] + m["Layers"]:
        row["State"] = 2
    for i, mark in enumerate(marks):
        m["entities"].append(jwwgen.text(500 * i, 0, mark, PenColor=9))
        m["entities"].append(jwwgen.text(500 * i + 30, 30, text, size=(10.0, 10.0)))
    if stray:
        m["entities"].append(jwwgen.line(5000, 5000, 5100, 5000))
    with open(path, "wb") as f:
        f.write(jwwgen.write_drawing(m, 600))
    return path


def set_file(path, lines):
    """A set file as a person writes it: UTF-8 with a byte order mark, CR LF."""
    with open(path, "wb") as f:
        f.write(("\ufeff" + "\r\n".join(lines) + "\r\n").encode("utf-8"))
    return path


class Sets(unittest.TestCase):
    def setUp(self):
        tmp = tempfile.TemporaryDirectory()
        self.addCleanup(tmp.cleanup)
        self.dir = tmp.name
        self.work = os.path.join(self.dir, "work")
        self.plan = drawing(self.path("平面図.jww"), ["【印刷原点】N:1", "【印刷原点】N:2"], "平面")
        self.elevation = drawing(self.path("立面図.jww"), ["【印刷原点】50% N:1"], "立面", stray=True)
        self.detail = drawing(self.path("詳細図.jww"), ["【印刷原点】N:1", "【印刷原点】N:3"], "詳細")

    def path(self, *names):
        return os.path.join(self.dir, *names)

    def tool(self, *args):
        env = dict(os.environ, HOME=self.dir, XDG_STATE_HOME="")
        return subprocess.run([MULSHEET, *args], capture_output=True, env=env, timeout=120)

    def test_list_and_check_name_each_drawing(self):
        r = self.tool("list", self.plan, self.elevation, self.plan, "--work-dir", self.work)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout.decode().split("\n"), [
            self.plan + ":",
            "1:倍率100% X0.0000000000 Y0.0000000000 ",
            "2:倍率100% X500.0000000000 Y0.0000000000 ",
            "",
            self.elevation + ":",
            "1:倍率50% X0.0000000000 Y0.0000000000 ",
            ""])
        # The drawing given twice is listed once, and the set is counted.
        err = r.stderr.decode()
        self.assertIn("この図面ファイルはすでに一覧にあります：" + self.plan, err)
        self.assertIn("【図面数】2  【印刷原点文字数】3", err)

        r = self.tool("check", self.plan, self.elevation, "--json", "--printer-caps", A4)
        self.assertIn(r.returncode, (0, 1), r.stderr)
        out = json.loads(r.stdout)
        self.assertEqual([d["file"] for d in out["drawings"]], [self.plan, self.elevation])
        for d in out["drawings"]:
            self.assertTrue(all(f["drawing"] == d["file"] for f in d["findings"]), d["findings"])
        self.assertEqual([[f["kind"] for f in d["findings"]] for d in out["drawings"]], [[], ["outside-every-frame"]])
        plain = self.tool("check", self.plan, self.elevation, "--printer-caps", A4).stdout.decode()
        self.assertTrue(all(line.startswith((self.plan + ": ", self.elevation + ": "))
                            for line in plain.splitlines()), plain)

    def test_export_one_pdf_with_bookmarks(self):
        if not shutil.which("qpdf"):
            self.skipTest("qpdf is not installed")
        out = self.path("一式.pdf")
        r = self.tool("export", self.plan, self.elevation, self.detail, "-o", out, "--printer-caps", A4)
        self.assertEqual(r.returncode, 0, r.stderr)
        version = self.tool("--version").stdout.decode().split()[-1]
        self.assertEqual(pdf_names(out), {
            "title": "一式", "creator": "Mulsheet " + version,
            "outline": [("平面図.jww", 1, [("1", 1, []), ("2", 2, [])]),
                        ("立面図.jww", 3, [("1", 3, [])]),
                        ("詳細図.jww", 4, [("1", 4, []), ("3", 5, [])])],
            "labels": ["1", "2", "1", "1", "3"]})
        # Each page is its own drawing's sheet, searchable.
        texts = [subprocess.run(["pdftotext", "-f", str(p), "-l", str(p), out, "-"],
                                capture_output=True, text=True).stdout for p in range(1, 6)]
        self.assertEqual([t.split()[-1] for t in texts], ["平面", "平面", "立面", "詳細", "詳細"])

        # --sheets: a key in every drawing that has it, or NAME:KEY in one.
        r = self.tool("export", self.plan, self.elevation, self.detail, "-o", out,
                      "--sheets", "3,平面図:2,立面図.jww:1", "--printer-caps", A4)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(pdf_names(out)["outline"], [("平面図.jww", 1, [("2", 1, [])]),
                                                     ("立面図.jww", 2, [("1", 2, [])]),
                                                     ("詳細図.jww", 3, [("3", 3, [])])])
        r = self.tool("export", self.plan, self.elevation, "-o", out, "--sheets", "詳細図:1", "--printer-caps", A4)
        self.assertEqual(r.returncode, 2)
        self.assertIn(b"no sheet", r.stderr)

    def test_export_each_sheet_named_by_pattern(self):
        folder = self.path("PDF")
        os.mkdir(folder)
        r = self.tool("export", self.plan, self.elevation, "--each", folder, "--printer-caps", A4)
        self.assertEqual(r.returncode, 0, r.stderr)
        names = ["平面図_1.pdf", "平面図_2.pdf", "立面図_1.pdf"]
        self.assertEqual(sorted(os.listdir(folder)), sorted(names))
        self.assertEqual(r.stdout.decode().splitlines(), [os.path.join(folder, n) for n in names])
        self.assertEqual(pdf_names(os.path.join(folder, "立面図_1.pdf"))["outline"],
                         [("立面図.jww", 1, [("1", 1, [])])])

        # Names that would meet get _2; characters Windows refuses become _.
        r = self.tool("export", self.plan, self.detail, "--each", folder, "--name", "図/{用紙}", "--printer-caps", A4)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertTrue({"図_1.pdf", "図_2.pdf", "図_1_2.pdf", "図_3.pdf"} <= set(os.listdir(folder)))

        # Files in the way: every one named, nothing written, unless --force.
        before = {n: os.path.getmtime(os.path.join(folder, n)) for n in names}
        r = self.tool("export", self.plan, self.elevation, "--each", folder, "--printer-caps", A4)
        self.assertEqual(r.returncode, 1)
        for n in names:
            self.assertIn((os.path.join(folder, n) + ": already there").encode(), r.stderr)
        self.assertEqual({n: os.path.getmtime(os.path.join(folder, n)) for n in names}, before)
        r = self.tool("export", self.plan, self.elevation, "--each", folder, "--force", "--printer-caps", A4)
        self.assertEqual(r.returncode, 0, r.stderr)
        r = self.tool("export", self.plan, "-o", self.path("x.pdf"), "--force")
        self.assertEqual(r.returncode, 2)

    def test_set_file(self):
        os.mkdir(self.path("セット"))
        os.rename(self.detail, self.path("セット", "詳細図.jww"))
        set_path = set_file(self.path("セット", "一式.txt"), [
            "Mulsheet印刷セット 1",
            "# written by hand",
            "印刷方法=用紙ごとにPDF",
            "接頭辞=P",
            "PDFフォルダ=出力",
            "PDF名={番号}-{図面}-{用紙}",
            "図面=..\\立面図.jww",
            "用紙=1",
            "図面=詳細図.jww",
            "用紙=3",
            "用紙=9",
            "図面=..\\無い図.jww",
            "用紙=1",
            "図面=../平面図.jww",
            "用紙=2",
        ])
        r = self.tool("list", "--set", set_path, "--work-dir", self.work)
        self.assertEqual(r.returncode, 1)  # a drawing of the set is missing
        self.assertIn("無い図.jww: not there; the set goes on without it", r.stderr.decode())
        self.assertEqual([line for line in r.stdout.decode().splitlines() if line.endswith(":")],
                         [self.elevation + ":", self.path("セット", "詳細図.jww") + ":", self.plan + ":"])

        # Exported as the set says: a PDF per chosen sheet, its pattern, its folder.
        os.mkdir(self.path("セット", "出力"))
        r = self.tool("export", "--set", set_path, "--printer-caps", A4)
        self.assertEqual(r.returncode, 1)
        self.assertIn("no sheet 9 any more", r.stderr.decode())
        self.assertEqual(sorted(os.listdir(self.path("セット", "出力"))),
                         ["1-立面図-1.pdf", "2-詳細図-3.pdf", "3-平面図-2.pdf"])

        # Printed through Jw_cad with its prefix, one after the other in the
        # set's order: the sheets it chose alone.
        jwcad = self.path("jwcad")
        with open(jwcad, "w") as f:
            f.write(STANDIN)
        os.chmod(jwcad, stat.S_IRWXU)
        with open(set_path, "rb") as f:
            jw = f.read().replace("用紙ごとにPDF".encode(), b"Jw_cad")
        with open(set_path, "wb") as f:
            f.write(jw)
        r = self.tool("print", "--set", set_path, "--yes", "--in-order", "--jwcad", jwcad, "--work-dir", self.work)
        self.assertEqual(r.returncode, 1, r.stderr)  # the missing drawing and the sheet gone
        with open(jwcad + ".log") as f:
            launches = [b.split("\n")[1] for b in f.read().split("\n\n") if b]
        self.assertEqual([os.path.basename(p) for p in launches], ["P1.JWW", "P3.JWW", "P2.JWW"])

        # Not a set, or a set with FILE beside it: refused.
        hostile = self.path("hostile.txt")
        with open(hostile, "wb") as f:
            f.write(b"\xff\xfe\x00garbage\r\n" * 1000)
        r = self.tool("check", "--set", hostile)
        self.assertEqual(r.returncode, 2)
        self.assertIn(b"not read as a print set", r.stderr)
        r = self.tool("check", self.plan, "--set", set_path)
        self.assertEqual(r.returncode, 2)


if __name__ == "__main__":
    MULSHEET = os.path.abspath(sys.argv.pop(1))
    unittest.main()

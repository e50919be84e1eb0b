#!/usr/bin/env python3
"""mulsheet list and mulsheet print end to end, on drawings made by the
fixture generator, with a stand-in Jw_cad that records how it was started.

usage: app_commands_test.py MULSHEET
"""

import os
import signal
import stat
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures"))
import jwwgen  # noqa: E402

MULSHEET = ""

STANDIN = """#!/bin/sh
# Records its working folder and arguments, one per line, then a blank line,
# in one write: stand-ins started together must not mix their lines.
record=$(pwd)
for a in "$@"; do record="$record
$a"; done
printf '%s\\n\\n' "$record" >> "$0.log"
"""


def drawing(path, marks, version=600, hidden_layers=(), settings=0):
    """A drawing with one text per mark: (text, x, y[, layer])."""
    m = jwwgen.new_model()
    for row in m["LayerGroups"]:
        row["State"] = 2
    for row in m["Layers"]:
        row["State"] = 2
    for layer in hidden_layers:
        m["Layers"][layer]["State"] = 0
    m["Header"]["PrintSettings"] = settings
    m["entities"].append(jwwgen.line(0, 0, 100, 100))
    for mark in marks:
        text, x, y = mark[:3]
        layer = mark[3] if len(mark) > 3 else 0
        m["entities"].append(jwwgen.text(x, y, text, PenColor=9, Layer=layer))
    with open(path, "wb") as f:
        f.write(jwwgen.write_drawing(m, version))
    return path


class AppCommands(unittest.TestCase):
    def setUp(self):
        tmp = tempfile.TemporaryDirectory()
        self.addCleanup(tmp.cleanup)
        self.dir = tmp.name
        self.work = os.path.join(self.dir, "work")
        self.jwcad = os.path.join(self.dir, "jwcad")
        with open(self.jwcad, "w") as f:
            f.write(STANDIN)
        os.chmod(self.jwcad, stat.S_IRWXU)
        self.env = dict(os.environ, HOME=self.dir, XDG_STATE_HOME="")

    def run_tool(self, *args, stdin=None):
        return subprocess.run([MULSHEET, *args], input=stdin, capture_output=True,
                              env=self.env, timeout=60)

    def launches(self):
        path = self.jwcad + ".log"
        if not os.path.exists(path):
            return []
        with open(path) as f:
            blocks = f.read().split("\n\n")
        return [b.split("\n") for b in blocks if b]

    def test_list(self):
        d = drawing(os.path.join(self.dir, "d.jww"),
                    [("【印刷原点】50% N:2", 10, 20), ("【印刷原点】N:1", 0, 0),
                     ("【印刷原点】回転 N:10", 5, 5), ("【印刷原点】N:7", 0, 0, 3)],
                    hidden_layers=[3])
        r = self.run_tool("list", d, "--work-dir", self.work)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout.decode().split("\n"), [
            "01:倍率100% X0.0000000000 Y0.0000000000 ",
            "02:倍率50% X10.0000000000 Y20.0000000000 ",
            "10:倍率100% [90°回転] X5.0000000000 Y5.0000000000 ",
            ""])
        self.assertEqual(r.stderr.decode().split("\n"), [
            "図面ファイルを正常に読み込みました",
            "【印刷原点文字数】3  (非表示レイヤ印刷原点文字数：1)",
            ""])
        self.assertTrue(os.path.isfile(os.path.join(self.work, "mulsheet.dat")))

    def test_list_default_work_folder_and_refusals(self):
        d = drawing(os.path.join(self.dir, "d.jww"), [("【印刷原点】N:1", 0, 0)])
        r = self.run_tool("list", d)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertTrue(os.path.isdir(os.path.join(self.dir, ".local", "state", "mulsheet")))
        notdrawing = os.path.join(self.dir, "x.jww")
        with open(notdrawing, "wb") as f:
            f.write(b"hello")
        for args in (["list", os.path.join(self.dir, "missing.jww")], ["list", notdrawing],
                     ["list", os.path.join(self.dir, "d.txt")], ["list"],
                     ["print", d, "--sheets", "9", "--yes"],
                     ["print", d, "--printer-caps", "1,2,3"]):
            r = self.run_tool(*args)
            self.assertEqual(r.returncode, 2, args)
            self.assertEqual(r.stdout, b"", args)
            # The message is the last line (start-up may have shown its status texts).
            self.assertTrue(r.stderr.decode().strip().split("\n")[-1].startswith("mulsheet: "), args)

    def test_list_partial_read(self):
        d = drawing(os.path.join(self.dir, "d.jww"), [("【印刷原点】N:1", 0, 0), ("【印刷原点】N:2", 0, 0)])
        with open(d, "rb") as f:
            data = f.read()
        with open(d, "wb") as f:
            f.write(data[:-20])  # inside the last mark
        r = self.run_tool("list", d, "--work-dir", self.work)
        self.assertEqual(r.returncode, 1)
        self.assertIn("図面ファイルはエラー／欠落していましたが読み込みました", r.stderr.decode())
        self.assertEqual(r.stdout.decode().count("倍率"), 1)

    def test_print_selected_sheets(self):
        d = drawing(os.path.join(self.dir, "d.jww"),
                    [("【印刷原点】N:1", 0, 0), ("【印刷原点】50% N:2", 100, 200),
                     ("【印刷原点】N:3", 0, 0)], version=600, settings=0)
        caps = "254,2970,2100,50,50,2870,2000"  # 297 x 210 mm, margins 5 mm
        r = self.run_tool("print", d, "--sheets", "2,3", "--prefix", "P", "--suffix", "_s",
                          "--yes", "--keep-copies", "--jwcad", self.jwcad,
                          "--printer-caps", caps, "--work-dir", self.work)
        self.assertEqual(r.returncode, 0, r.stderr)
        copies = sorted(f for f in os.listdir(self.work) if f.endswith(".JWW"))
        self.assertEqual(copies, ["P2_s.JWW", "P3_s.JWW"])
        launches = sorted(self.launches(), key=lambda l: l[2])
        self.assertEqual([l[1:] for l in launches], [
            ["/p", os.path.join(self.work, "P2_s.JWW")],
            ["/p", os.path.join(self.work, "P3_s.JWW")]])
        self.assertEqual(launches[0][0], self.dir)  # started in the program's folder
        info = subprocess.run([MULSHEET, "info", os.path.join(self.work, "P2_s.JWW")],
                              capture_output=True, timeout=60)
        import json
        header = json.loads(info.stdout)["Header"]
        self.assertEqual((header["PrintOriginX"], header["PrintOriginY"], header["PrintScale"]),
                         (100 + 297, 200 + 210, 0.5))
        self.assertIn("[完了] Jw_cadが起動され印刷されるのをお待ち下さい", r.stderr.decode())
        # The prefix and suffix given hold for that run only.
        with open(os.path.join(self.work, "mulsheet.dat"), "rb") as f:
            self.assertEqual(f.read().split(b"\r\n")[5:7], [b"ZTEMP", b""])
        # Kept copies stay when a later command closes: it deletes only what
        # it wrote itself.
        r = self.run_tool("list", d, "--work-dir", self.work)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(sorted(f for f in os.listdir(self.work) if f.endswith(".JWW")),
                         ["P2_s.JWW", "P3_s.JWW"])

    def test_japanese_prefix_and_suffix(self):
        # The second bytes of 表 and 構 are "\\" and "|" in Shift_JIS.
        d = drawing(os.path.join(self.dir, "d.jww"), [("【印刷原点】N:1", 0, 0)])
        r = self.run_tool("print", d, "--prefix", "表紙", "--suffix", "構造", "--yes",
                          "--keep-copies", "--jwcad", self.jwcad, "--work-dir", self.work)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertTrue(os.path.isfile(os.path.join(self.work, "表紙1構造.JWW")))
        r = self.run_tool("print", d, "--prefix", "表.", "--yes", "--jwcad", self.jwcad,
                          "--work-dir", self.work)
        self.assertEqual(r.returncode, 1)
        self.assertIn("前文字にファイル名使用不可文字があります", r.stderr.decode())

    def test_version(self):
        for flag in ("--version", "-V"):
            r = self.run_tool(flag)
            self.assertEqual(r.returncode, 0)
            self.assertRegex(r.stdout.decode(), r"^mulsheet \d+\.\d+\.\d+\n$")

    def test_print_asks_and_cleans_up(self):
        d = drawing(os.path.join(self.dir, "d.jww"), [("【印刷原点】N:1", 0, 0)])
        r = self.run_tool("print", d, "--jwcad", self.jwcad, "--work-dir", self.work, stdin=b"n\n")
        self.assertEqual(r.returncode, 1)
        self.assertIn("印刷をキャンセルしました", r.stderr.decode())
        self.assertEqual(self.launches(), [])
        r = self.run_tool("print", d, "--jwcad", self.jwcad, "--work-dir", self.work, stdin=b"y\n")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(len(self.launches()), 1)
        # Without --keep-copies the copies go once their Jw_cad has ended,
        # with the image folder; the record of copies goes with the last.
        # The lock file stays (it locks nothing while no run holds it).
        self.assertEqual(sorted(os.listdir(self.work)),
                         ["Mulsheet.lock", "Mulsheet.log", "mulsheet.dat", "registry.reg"])

    def test_print_failures(self):
        d = drawing(os.path.join(self.dir, "d.jww"), [("【印刷原点】N:1", 0, 0), ("【印刷原点】N:2", 0, 0)])
        os.makedirs(os.path.join(self.work, "ZTEMP2.JWW"))  # in the way, and not ours
        r = self.run_tool("print", d, "--yes", "--jwcad", self.jwcad, "--work-dir", self.work)
        self.assertEqual(r.returncode, 1)
        self.assertIn("[エラー] 同じ名前のファイルがあるため印刷用図面ファイルを書き込みません：" +
                      os.path.join(self.work, "ZTEMP2.JWW"), r.stderr.decode())
        self.assertEqual(len(self.launches()), 1)
        nothing = os.path.join(self.dir, "nothing")
        r = self.run_tool("print", d, "--yes", "--jwcad", nothing, "--work-dir", self.work)
        self.assertEqual(r.returncode, 1)
        self.assertIn("[エラー] Jw_cadを起動できませんでした：" + nothing + " (1)", r.stderr.decode())
        self.assertIn("[エラー] 1枚も印刷できませんでした（2 枚）　起動できなかったプログラム：" + nothing,
                      r.stderr.decode())

    def test_registered_open_command(self):
        d = drawing(os.path.join(self.dir, "d.jww"), [("【印刷原点】N:1", 0, 0)])
        # Jw_cad in a folder with a blank and a Japanese name.
        folder = os.path.join(self.dir, "Jw cad 図面")
        os.makedirs(folder)
        program = os.path.join(folder, "jw_win")
        os.rename(self.jwcad, program)
        self.jwcad = program

        def quoted(text):
            return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'

        def expandable(text):
            data = (text + "\0").encode("utf-16-le")
            return "hex(2):" + ",".join("%02x" % b for b in data)

        cases = [
            ("plain", quoted(program + ' "%1"')),
            ("quoted", quoted('"%s" "%%1"' % program)),
            ("expandable", expandable('%MULSHEET_TEST_JW%/jw_win "%1"')),
        ]
        self.env["MULSHEET_TEST_JW"] = folder
        for what, value in cases:
            with self.subTest(what):
                if os.path.exists(program + ".log"):
                    os.remove(program + ".log")
                os.makedirs(self.work, exist_ok=True)
                with open(os.path.join(self.work, "registry.reg"), "w", encoding="utf-8") as f:
                    f.write('REGEDIT4\n\n[HKEY_CLASSES_ROOT\\Jwwin.Document\\shell\\open\\command]\n'
                            '@=%s\n' % value)
                r = self.run_tool("print", d, "--yes", "--work-dir", self.work)
                self.assertEqual(r.returncode, 0, r.stderr.decode())
                self.assertEqual(len(self.launches()), 1)


    def test_print_in_order_log_and_failed_only(self):
        # A stand-in that takes a moment and records when it ran.
        slow = os.path.join(self.dir, "slow")
        with open(slow, "w") as f:
            f.write('#!/bin/sh\nstart=$(date +%s.%N)\nsleep "${STANDIN_SECONDS:-0.3}"\n'
                    'echo "$start $(date +%s.%N) $2" >> "$0.log"\n')
        os.chmod(slow, stat.S_IRWXU)
        d = drawing(os.path.join(self.dir, "d.jww"),
                    [("【印刷原点】N:%d" % n, 0, 0) for n in (1, 2, 3)])
        os.makedirs(os.path.join(self.work, "ZTEMP2.JWW"))  # cannot be written
        r = self.run_tool("print", d, "--yes", "--in-order", "--jwcad", slow, "--work-dir", self.work)
        self.assertEqual(r.returncode, 1, r.stderr.decode())
        with open(slow + ".log") as f:
            runs = [line.split() for line in f]
        self.assertEqual([os.path.basename(run[2]) for run in runs], ["ZTEMP1.JWW", "ZTEMP3.JWW"])
        self.assertLessEqual(float(runs[0][1]), float(runs[1][0]))  # one after the other
        with open(os.path.join(self.work, "Mulsheet.log"), encoding="utf-8-sig", newline="") as f:
            rows = [line.rstrip("\r\n").split("\t") for line in f]
        self.assertEqual(rows[0], ["日時", "図面", "用紙", "印刷用図面", "結果", "待ち時間(秒)", "備考"])
        self.assertEqual([row[2:5] for row in rows[1:]], [
            ["1", "ZTEMP1.JWW", "起動"], ["2", "ZTEMP2.JWW", "書込不可"], ["3", "ZTEMP3.JWW", "起動"]])
        self.assertGreaterEqual(float(rows[1][5]), 0.2)
        # The retry prints exactly the sheet that failed, from any folder.
        os.rmdir(os.path.join(self.work, "ZTEMP2.JWW"))
        os.remove(slow + ".log")
        r = subprocess.run([MULSHEET, "print", "d.jww", "--yes", "--failed-only", "--jwcad", slow,
                            "--work-dir", self.work], cwd=self.dir, capture_output=True,
                           env=self.env, timeout=60)
        self.assertEqual(r.returncode, 0, r.stderr.decode())
        with open(slow + ".log") as f:
            self.assertEqual([os.path.basename(line.split()[2]) for line in f], ["ZTEMP2.JWW"])
        r = self.run_tool("print", d, "--yes", "--failed-only", "--jwcad", slow, "--work-dir", self.work)
        self.assertEqual(r.returncode, 0)
        self.assertIn("no sheet unprinted", r.stderr.decode())
        # A Jw_cad that does not end in time is left running; the run goes on.
        env = dict(self.env, STANDIN_SECONDS="3")
        r = subprocess.run([MULSHEET, "print", d, "--yes", "--in-order", "--wait-limit", "1",
                            "--sheets", "1,3", "--jwcad", slow, "--work-dir", self.work],
                           capture_output=True, env=env, timeout=60)
        self.assertEqual(r.returncode, 0, r.stderr.decode())
        self.assertIn("[注意] Jw_cadが時間内に終了しないため次へ進みます：3", r.stderr.decode())
        with open(os.path.join(self.work, "Mulsheet.log"), encoding="utf-8") as f:
            last = [line.rstrip("\n").split("\t") for line in f][-2:]
        self.assertEqual([row[4] for row in last], ["終了待ち時間切れ"] * 2)
        for args in (["--wait-limit", "5"], ["--in-order", "--wait-limit", "0"],
                     ["--failed-only", "--sheets", "1"]):
            r = self.run_tool("print", d, "--yes", *args, "--work-dir", self.work)
            self.assertEqual(r.returncode, 2, args)



class PrintCopies(unittest.TestCase):
    """The copies the print run writes: never over a user's file, alive until
    the Jw_cad started on them has ended, one run at a time per folder."""

    def setUp(self):
        tmp = tempfile.TemporaryDirectory()
        self.addCleanup(tmp.cleanup)
        self.dir = tmp.name
        self.work = os.path.join(self.dir, "work")
        os.makedirs(self.work)
        self.env = dict(os.environ, HOME=self.dir, XDG_STATE_HOME="")
        self.drawing = drawing(os.path.join(self.dir, "図面.jww"),
                               [("【印刷原点】N:1", 0, 0), ("【印刷原点】N:2", 0, 0), ("【印刷原点】N:3", 0, 0)])

    def standin(self, body):
        """A stand-in Jw_cad running body with $2 the copy; it appends to its log.
        It lets go of the command's output, so that a test reading that output
        does not wait for a stand-in left running."""
        path = os.path.join(self.dir, "jw%d" % len(os.listdir(self.dir)))
        with open(path, "w") as f:
            f.write("#!/bin/sh\nexec >/dev/null 2>&1\nlog=\"$0.log\"\n" + body + "\n")
        os.chmod(path, stat.S_IRWXU)
        return path

    def run_tool(self, *args, timeout=60):
        return subprocess.run([MULSHEET, *args], capture_output=True, env=self.env, timeout=timeout)

    def print_with(self, jwcad, *args, timeout=60):
        return self.run_tool("print", self.drawing, "--yes", "--jwcad", jwcad, "--work-dir", self.work,
                             *args, timeout=timeout)

    def copies(self):
        return sorted(n for n in os.listdir(self.work) if n.upper().endswith(".JWW"))

    def test_a_users_file_is_never_written_over(self):
        quick = self.standin('echo "$2" >> "$log"')
        cases = [([], "ZTEMP2.JWW"), (["--prefix", ""], "2.JWW"), (["--prefix", "表"], "表2.JWW")]
        for options, name in cases:
            with self.subTest(name=name):
                mine = os.path.join(self.work, name)
                with open(mine, "w") as f:
                    f.write("mine\n")
                r = self.print_with(quick, *options)
                self.assertEqual(r.returncode, 1, r.stderr.decode())
                self.assertIn("[エラー] 同じ名前のファイルがあるため印刷用図面ファイルを書き込みません：" + mine,
                              r.stderr.decode())
                with open(mine) as f:
                    self.assertEqual(f.read(), "mine\n")
                self.assertEqual(self.copies(), [name])  # the others printed and went
                os.remove(mine)

    def test_a_kept_copy_is_ours_to_write_again(self):
        quick = self.standin('echo "$2" >> "$log"')
        r = self.print_with(quick, "--keep-copies")
        self.assertEqual(r.returncode, 0, r.stderr.decode())
        self.assertEqual(self.copies(), ["ZTEMP1.JWW", "ZTEMP2.JWW", "ZTEMP3.JWW"])
        r = self.print_with(quick)
        self.assertEqual(r.returncode, 0, r.stderr.decode())
        self.assertEqual(self.copies(), [])
        # A later start-up leaves a kept copy alone.
        r = self.print_with(quick, "--keep-copies", "--sheets", "1")
        self.run_tool("list", self.drawing, "--work-dir", self.work)
        self.assertEqual(self.copies(), ["ZTEMP1.JWW"])

    def test_copies_go_as_soon_as_their_jwcad_ends(self):
        # Printing in order, each stand-in sees which copies are still there.
        seeing = self.standin('ls "$(dirname "$2")" | grep -i "jww$" | tr "\\n" " " >> "$log"; echo >> "$log"')
        r = self.print_with(seeing, "--in-order")
        self.assertEqual(r.returncode, 0, r.stderr.decode())
        with open(seeing + ".log") as f:
            self.assertEqual(f.read().split("\n"), ["ZTEMP1.JWW ", "ZTEMP2.JWW ", "ZTEMP3.JWW ", ""])
        self.assertEqual(self.copies(), [])

    def test_a_jwcad_still_running_keeps_its_copy(self):
        # Jw_cad reads its file 4 s after it starts, long after the command ended.
        slow = self.standin('sleep 4; cat "$2" > /dev/null && echo read >> "$log" || echo missing >> "$log"')
        started = time.monotonic()
        r = self.print_with(slow, "--sheets", "1")
        self.assertEqual(r.returncode, 0, r.stderr.decode())
        self.assertLess(time.monotonic() - started, 3.5)  # closing waited only a moment
        self.assertIn("[注意] Jw_cadが使用中の印刷用図面ファイル 1 個を残しました", r.stderr.decode())
        self.assertEqual(self.copies(), ["ZTEMP1.JWW"])
        time.sleep(4.5)
        with open(slow + ".log") as f:
            self.assertEqual(f.read(), "read\n")
        # A later start-up deletes what earlier runs left.
        self.run_tool("list", self.drawing, "--work-dir", self.work)
        self.assertEqual(self.copies(), [])

    def test_the_command_ends_with_its_run(self):
        # Jw_cads that never end: left running and said so, in order or not.
        endless = self.standin('exec sleep 30')
        self.addCleanup(subprocess.run, ["pkill", "-f", endless])
        for options in ([], ["--in-order", "--wait-limit", "1"]):
            with self.subTest(options=options):
                started = time.monotonic()
                r = self.print_with(endless, *options, timeout=25)
                self.assertLess(time.monotonic() - started, 15)
                self.assertEqual(r.returncode, 0, r.stderr.decode())
                self.assertIn("[注意] Jw_cadが使用中の印刷用図面ファイル 3 個を残しました", r.stderr.decode())
                subprocess.run(["pkill", "-f", endless])
                time.sleep(0.2)

    def test_ctrl_c_while_closing_ends_it_cleanly(self):
        endless = self.standin('exec sleep 30')
        self.addCleanup(subprocess.run, ["pkill", "-f", endless])
        p = subprocess.Popen([MULSHEET, "print", self.drawing, "--yes", "--jwcad", endless, "--work-dir", self.work],
                             stderr=subprocess.PIPE, env=self.env)
        for line in p.stderr:
            if line.decode().startswith("[完了]"):
                p.send_signal(signal.SIGINT)
                break
        rest = p.stderr.read().decode()
        self.assertEqual(p.wait(timeout=20), 0)
        self.assertIn("個を残しました", rest)
        self.assertTrue(os.path.isfile(os.path.join(self.work, "mulsheet.dat")))
        self.assertFalse(os.path.exists(os.path.join(self.work, "TEMP")))

    def test_one_run_at_a_time_per_folder(self):
        slow = self.standin('sleep 3')
        self.addCleanup(subprocess.run, ["pkill", "-f", slow])
        first = subprocess.Popen([MULSHEET, "print", self.drawing, "--yes", "--in-order", "--sheets", "1",
                                  "--jwcad", slow, "--work-dir", self.work],
                                 stderr=subprocess.PIPE, env=self.env)
        deadline = time.monotonic() + 10
        while "ZTEMP1.JWW" not in self.copies() and time.monotonic() < deadline:
            time.sleep(0.05)
        copy = os.path.join(self.work, "ZTEMP1.JWW")
        with open(copy, "rb") as f:
            before = f.read()
        other = drawing(os.path.join(self.dir, "other.jww"), [("【印刷原点】N:1", 50, 50)])
        r = self.run_tool("print", other, "--yes", "--jwcad", slow, "--work-dir", self.work)
        self.assertEqual(r.returncode, 1)
        self.assertIn("[エラー] 同じフォルダで別の Mulsheet が印刷中です", r.stderr.decode())
        with open(copy, "rb") as f:
            self.assertEqual(f.read(), before)
        self.assertEqual(first.wait(timeout=20), 0)
        # Once the first is done, the folder is free again.
        quick = self.standin('true')
        self.assertEqual(self.run_tool("print", other, "--yes", "--jwcad", quick, "--work-dir", self.work).returncode, 0)

    def test_a_failed_print_keeps_the_settings(self):
        quick = self.standin('true')
        r = self.print_with(quick, "--prefix", "EVIL", "--suffix", "_X", "--in-order", "--wait-limit", "7",
                            "--sheets", "nosuch")
        self.assertEqual(r.returncode, 2)
        r = self.print_with(quick, "--prefix", "EVIL", "--suffix", "_X", "--in-order", "--wait-limit", "7")
        self.assertEqual(r.returncode, 0, r.stderr.decode())
        with open(os.path.join(self.work, "mulsheet.dat"), "rb") as f:
            lines = f.read().split(b"\r\n")
        self.assertEqual(lines[5:9], [b"ZTEMP", b"", b"0", b"120"])

if __name__ == "__main__":
    MULSHEET = os.path.abspath(sys.argv.pop(1))
    unittest.main()

#!/usr/bin/env python3
"""Command-line behaviour of the mulsheet tool.

usage: cli_test.py MULSHEET REAL_DRAWINGS_DIR

Every run gets a temporary folder of its own as TMPDIR, which must be empty
again afterwards: the tool's private image folder is removed on every path.
"""

import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures"))
import jwwgen  # noqa: E402

MULSHEET = ""
REAL = ""


def real_drawing(name):
    path = os.path.join(REAL, name)
    if not os.path.isfile(path):
        raise unittest.SkipTest(f"{path} not present")
    return path


class CliTestCase(unittest.TestCase):
    def setUp(self):
        work = tempfile.TemporaryDirectory()
        self.addCleanup(work.cleanup)
        self.work = work.name
        self.tmpdir = os.path.join(self.work, "tmp")
        os.mkdir(self.tmpdir)
        # A drawing whose version is too old to read: the signature is right,
        # so the tool prints what it read and reports a partial read.
        self.old = self.file("old.jww", b"JwwData." + struct.pack("<i", 200))

    def file(self, name, data):
        path = os.path.join(self.work, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def run_tool(self, *args):
        env = dict(os.environ, TMPDIR=self.tmpdir)
        result = subprocess.run([MULSHEET, *args], capture_output=True, env=env, timeout=120)
        self.assertEqual(os.listdir(self.tmpdir), [], f"temporary files left by {args}")
        return result

    def assert_refused(self, args):
        result = self.run_tool(*args)
        self.assertEqual(result.returncode, 2, args)
        self.assertEqual(result.stdout, b"", args)
        lines = result.stderr.decode().splitlines()
        self.assertEqual(len(lines), 1, (args, lines))
        self.assertTrue(lines[0].startswith("mulsheet: "), (args, lines))

    def info(self, *args, status=0):
        result = self.run_tool("info", *args)
        self.assertEqual(result.returncode, status, result.stderr)
        return json.loads(result.stdout, object_pairs_hook=dict)


class Arguments(CliTestCase):
    def test_bad_arguments_print_one_line_and_no_json(self):
        out = os.path.join(self.work, "out.jww")
        cases = [
            ["bogus"],
            ["info"],
            ["info", self.old, "extra"],
            ["info", self.old, "--nope"],
            ["info", self.old, "-x"],
            ["info", self.old, "--entities=1"],
            ["info", self.old, "--image-folder"],
            ["info", self.old, "--image-folder="],
            ["save", self.old],
            ["save", self.old, out, "extra"],
            ["save", self.old, out, "--version"],
            ["save", self.old, out, "--entities"],
        ]
        for version in ["219", "0", "-700", "abc", "700.0", "", "+700", " 700", "0x2bc",
                        "99999999999"]:
            cases.append(["save", self.old, out, "--version", version])
        for args in cases:
            with self.subTest(args=args):
                self.assert_refused(args)
                self.assertFalse(os.path.exists(out))

    def test_files_that_are_not_drawings_are_refused(self):
        missing = os.path.join(self.work, "missing.jww")
        cases = {
            "empty": b"",
            "short": b"JwwData",
            "zero in signature": b"JwwData\x00" + struct.pack("<i", 700),
            "lower case": b"jwwdata." + struct.pack("<i", 700),
        }
        paths = [missing, self.work] + [self.file(f"{n}.jww", d) for n, d in cases.items()]
        out = os.path.join(self.work, "out.jww")
        for path in paths:
            with self.subTest(path=path):
                self.assert_refused(["info", path])
                self.assert_refused(["save", path, out])
                self.assertFalse(os.path.exists(out))

    def test_help(self):
        result = self.run_tool()
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stdout, b"")
        self.assertIn(b"usage", result.stderr)
        for args in [["--help"], ["-h"], ["info", "--help"], ["save", "-h"]]:
            with self.subTest(args=args):
                result = self.run_tool(*args)
                self.assertEqual(result.returncode, 0)
                self.assertIn(b"usage: mulsheet", result.stdout)


class OldDrawing(CliTestCase):
    def test_info_prints_what_was_read_and_reports_partial(self):
        pairs = []
        result = self.run_tool("info", self.old, "--entities")
        self.assertEqual(result.returncode, 1)
        self.assertTrue(result.stderr.startswith(b"mulsheet: "))
        doc = json.loads(result.stdout, object_pairs_hook=lambda p: pairs.append(p) or dict(p))
        keys = [k for k, _ in pairs[-1]]
        self.assertEqual(keys, [
            "file", "isJwwFile", "loaded", "loadFailure", "Header",
            "LayerGroups", "Layers", "Pens", "LineTypes", "RandomLines", "DoubleLineTypes",
            "ColorsEx", "LineTypesEx", "TextKinds",
            "LineCount", "ArcCount", "PointCount", "TextCount", "DimensionCount", "SolidCount",
            "BlockInsertCount", "BlockDefCount", "BlockTreeCount", "UsedBlockDefCount",
            "BoundImages", "entities", "BlockDefs", "BlockTree"])
        self.assertEqual(doc["file"], self.old)
        self.assertIs(doc["isJwwFile"], True)
        self.assertIs(doc["loaded"], False)
        self.assertEqual(doc["loadFailure"], {"offset": 8, "what": "version",
                                              "reason": "version 200 is older than 220"})
        self.assertEqual(result.stderr.decode().strip(),
                         "mulsheet: %s: read stopped at offset 8 (0x8): version "
                         "(version 200 is older than 220); printed what was read" % self.old)
        header = doc["Header"]
        self.assertEqual(list(header)[:3], ["Signature", "Version", "Memo"])
        self.assertEqual(list(header)[-2:], ["EntityCount", "BlockDefFileCount"])
        self.assertEqual(header["Version"], 200)
        self.assertEqual(header["JumpLayerGroup"], [-1] * 8)
        self.assertEqual(header["MultiLineSpacing"], [0] * 10)

    def test_entities_only_on_request(self):
        doc = self.info(self.old, status=1)
        self.assertNotIn("entities", doc)
        self.assertNotIn("BlockDefs", doc)
        self.assertNotIn("BlockTree", doc)

    def test_save_needs_a_writable_version(self):
        out = os.path.join(self.work, "out.jww")
        result = self.run_tool("save", self.old, out)
        self.assertEqual(result.returncode, 1)
        self.assertFalse(os.path.exists(out))

        result = self.run_tool("save", self.old, out, "--version", "600")
        self.assertEqual(result.returncode, 1)  # the read was partial, the copy is written
        doc = self.info(out)
        self.assertEqual(doc["Header"]["Version"], 600)
        self.assertEqual(doc["Header"]["Signature"], "JwwData.")

    def test_save_into_missing_folder_fails(self):
        out = os.path.join(self.work, "no", "such", "out.jww")
        result = self.run_tool("save", self.old, out, "--version", "700")
        self.assertEqual(result.returncode, 1)
        self.assertEqual(len(result.stderr.decode().splitlines()), 1)
        self.assertFalse(os.path.exists(os.path.dirname(out)))


class RealDrawing(CliTestCase):
    def setUp(self):
        super().setUp()
        self.walls = real_drawing("walls-v700.jww")

    def test_info_lists_every_entity(self):
        doc = self.info(self.walls, "--entities")
        self.assertIs(doc["loaded"], True)
        counts = sum(doc[k] for k in ["LineCount", "ArcCount", "PointCount", "TextCount",
                                      "DimensionCount", "SolidCount", "BlockInsertCount"])
        self.assertEqual(len(doc["entities"]), counts)
        self.assertEqual(len(doc["entities"]), doc["Header"]["EntityCount"])
        self.assertEqual(len(doc["BlockDefs"]), doc["BlockDefCount"])
        self.assertEqual(len(doc["BlockTree"]), doc["BlockTreeCount"])
        for block in doc["BlockDefs"]:
            self.assertEqual(len(block["entities"]), block["ItemCount"])

    def test_truncated_drawing(self):
        with open(self.walls, "rb") as f:
            data = f.read()
        cut = self.file("cut.jww", data[: len(data) // 2])
        whole = self.info(self.walls, "--entities")
        part = self.info(cut, "--entities", status=1)
        self.assertIs(part["loaded"], False)
        self.assertGreater(len(part["entities"]), 0)
        self.assertLess(len(part["entities"]), len(whole["entities"]))
        self.assertEqual(part["entities"], whole["entities"][: len(part["entities"])])

        out = os.path.join(self.work, "out.jww")
        result = self.run_tool("save", cut, out)
        self.assertEqual(result.returncode, 1)
        # The copy holds what was read (block numbers are renumbered on write).
        kinds = [e["Kind"] for e in self.info(out, "--entities")["entities"]]
        self.assertEqual(kinds, [e["Kind"] for e in part["entities"]])

        # A drawing read in part is not written over itself.
        result = self.run_tool("save", cut, cut)
        self.assertEqual(result.returncode, 1)
        with open(cut, "rb") as f:
            self.assertEqual(f.read(), data[: len(data) // 2])

    def test_save_in_place(self):
        out = os.path.join(self.work, "out.jww")
        self.assertEqual(self.run_tool("save", self.walls, out).returncode, 0)
        with open(out, "rb") as f:
            first = f.read()
        self.assertEqual(self.run_tool("save", out, out).returncode, 0)
        with open(out, "rb") as f:
            self.assertEqual(f.read(), first)
        # Nothing left beside the target by the replacing write.
        self.assertEqual(sorted(os.listdir(self.work)), ["old.jww", "out.jww", "tmp"])

    def test_image_folder_is_made_and_kept(self):
        folder = os.path.join(self.work, "images", "here")
        self.info(self.walls, "--image-folder", folder)
        self.assertTrue(os.path.isdir(folder))
        self.info(self.walls, f"--image-folder={folder}")
        self.assertTrue(os.path.isdir(folder))

    def test_images_go_into_the_image_folder(self):
        # The drawing ends with an empty image section: give it two images,
        # one of them with a name that must not become a file.
        with open(self.walls, "rb") as f:
            data = f.read()
        self.assertEqual(data[-4:], b"\0\0\0\0")
        picture = bytes(range(256)) * 19 + b"tail"
        images = struct.pack("<i", 2)
        for name, content in [(b"pic.bmp", picture), (b"..\\evil.bmp", b"0123456789")]:
            images += bytes([len(name)]) + name + struct.pack("<i", len(content)) + content
        drawing = self.file("images.jww", data[:-4] + images)

        folder = os.path.join(self.work, "images")
        doc = self.info(drawing, "--image-folder", folder)
        self.assertEqual(doc["BoundImages"], [{"Name": "pic.bmp", "Size": len(picture)},
                                              {"Name": "..\\evil.bmp", "Size": 10}])
        self.assertEqual(os.listdir(folder), ["pic.bmp"])
        with open(os.path.join(folder, "pic.bmp"), "rb") as f:
            self.assertEqual(f.read(), picture)

        # Without a folder of its own the images go to a private one, removed
        # with them at the end (run_tool checks).
        self.info(drawing)
        self.assertEqual(self.run_tool("save", drawing, os.path.join(self.work, "copy.jww"))
                         .returncode, 0)

    def test_closed_output_still_cleans_up(self):
        env = dict(os.environ, TMPDIR=self.tmpdir)
        proc = subprocess.Popen([MULSHEET, "info", "--entities", self.walls],
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
        proc.stdout.read(100)
        proc.stdout.close()
        _, err = proc.communicate(timeout=120)
        self.assertEqual(proc.returncode, 2, err)
        self.assertEqual(os.listdir(self.tmpdir), [])



class ImageFolder(CliTestCase):
    def test_image_folder_files_are_never_replaced(self):
        # A drawing whose images are named like a user's files.
        notes, picture = b"the drawing's notes", bytes(range(256)) * 9
        m = jwwgen.new_model()
        m["images"] = [jwwgen.image("notes.txt", notes), jwwgen.image("pic.bmp", picture)]
        m["entities"] = [jwwgen.text(0, 0, b"^@BM%temp%notes.txt,1,1"), jwwgen.text(0, 10, b"^@BM%temp%pic.bmp,1,1")]
        drawing = self.file("named.jww", jwwgen.write_drawing(m, 700))
        elsewhere = self.file("elsewhere.txt", b"the user's other file")

        def user_file(path):
            with open(path, "wb") as f:
                f.write(b"the user's notes")
        cases = [
            # what is in the way, whether the image is refused
            ("nothing", None, False),
            ("a file of the user's", user_file, True),
            ("a folder", os.mkdir, True),
            ("a link to a file of the user's", lambda path: os.symlink(elsewhere, path), True),
            ("the image itself, from a run before", lambda path: shutil.copyfile(self.file("n", notes), path),
             False),
        ]
        for what, make, refused in cases:
            with self.subTest(what):
                folder = os.path.join(self.work, "images-" + what.replace(" ", "-"))
                os.mkdir(folder)
                target = os.path.join(folder, "notes.txt")
                if make:
                    make(target)
                before = self.snapshot(folder)
                result = self.run_tool("info", drawing, "--image-folder", folder)
                self.assertEqual(result.returncode, 1 if refused else 0, result.stderr)
                doc = json.loads(result.stdout)
                self.assertEqual([i["Name"] for i in doc["BoundImages"]], ["notes.txt", "pic.bmp"])
                with open(os.path.join(folder, "pic.bmp"), "rb") as f:
                    self.assertEqual(f.read(), picture)
                if refused:
                    self.assertEqual(result.stderr.decode(), f"mulsheet: {target}: another file of that name is "
                                     "there; the image was not extracted\n")
                    self.assertEqual(self.snapshot(folder, skip="pic.bmp"), before)
                else:
                    self.assertEqual(result.stderr, b"")
                    with open(target, "rb") as f:
                        self.assertEqual(f.read(), notes)
        with open(elsewhere, "rb") as f:
            self.assertEqual(f.read(), b"the user's other file")

    def snapshot(self, folder, skip=None):
        """Every entry under folder: its kind and what it holds."""
        out = {}
        for name in sorted(os.listdir(folder)):
            path = os.path.join(folder, name)
            if name == skip:
                continue
            if os.path.islink(path):
                out[name] = ("link", os.readlink(path))
            elif os.path.isdir(path):
                out[name] = ("folder", sorted(os.listdir(path)))
            else:
                with open(path, "rb") as f:
                    out[name] = ("file", f.read())
        return out


if __name__ == "__main__":
    MULSHEET, REAL = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)

#!/usr/bin/env python3
"""Drawings of the shapes that were once slow, to time `mulsheet` on by hand.

  python3 bench/shapes.py OUTDIR

writes into OUTDIR (with the drawing generator of tests/fixtures):

  marks_point_8k.jww    8,000 print-origin marks on one point (and _20k)
  marks_column_20k.jww  20,000 numbered marks in a column, frames apart
  solids_12k.jww        12,000 solids pasted on one spot
  lines_20k.jww         20,000 lines across the whole drawing
  blocks_5M.jww         a 1,000-line block, 80 to a row, 64 rows: 5.1 million
                        items, past the block limit
  blocks_stacked_5M.jww the same rows all placed on one spot

Then, for each drawing and command:

  /usr/bin/time -v build/cli/mulsheet preview OUTDIR/lines_20k.jww -o /tmp/x.png

("Elapsed (wall clock)" and "Maximum resident set size"). The benchmark
(build/bench/drawing_bench --benchmark_filter=Shape) times the same shapes
in memory.
"""

import argparse
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "fixtures"))
import jwwgen as g  # noqa: E402

MARK = "【印刷原点】"


def base():
    """An empty drawing with every layer shown and black printer pens."""
    m = g.new_model()
    for gi in range(16):
        m["LayerGroups"][gi].update(State=2, Scale=100.0)
        for layer in range(16):
            m["Layers"][gi * 16 + layer]["State"] = 2
    for pen in m["Pens"]:
        pen.update(PrinterColor=0, PrinterWidth=1, PrinterPointRadius=0.3)
    return m


def marks_point(n):
    m = base()
    m["entities"] = [g.text(0.0, 0.0, MARK, PenColor=9)] * n + [g.line(0, 0, 100, 100)]
    return m


def marks_column(n):
    m = base()
    m["entities"] = [g.text(0.0, 400.0 * i, MARK + "N:%d" % (i + 1), PenColor=9) for i in range(n)]
    m["entities"].append(g.line(0, 0, 100, 100))
    return m


def solids(n):
    m = base()
    s = g.solid([(0.0, 0.0), (1000.0, 0.0), (1000.0, 700.0), (0.0, 700.0)], color=0x808080, PenColor=5)
    m["entities"] = [g.line(-10, -10, 1010, 710)] + [s] * n
    return m


def lines(n):
    r = random.Random(7)
    m = base()
    m["entities"] = [g.line(r.uniform(0, 10000), r.uniform(0, 10000), r.uniform(0, 10000), r.uniform(0, 10000))
                     for _ in range(n)]
    return m


def blocks(stacked):
    r = random.Random(5)
    m = base()
    tile = [g.line(r.uniform(0, 100), r.uniform(0, 100), r.uniform(0, 100), r.uniform(0, 100)) for _ in range(1000)]
    step = 0.0 if stacked else 110.0
    m["BlockDefs"] = [g.block_def(1, "tile", tile),
                      g.block_def(2, "row", [g.block(step * i, 0.0, 1) for i in range(80)])]
    m["entities"] = [g.block(0.0, step * j, 2) for j in range(64)]
    return m


def main():
    # An option it does not know (a folder named "--help" among them) is
    # refused rather than taken for the folder to write into.
    parser = argparse.ArgumentParser(
        description=__doc__.split("\n\n", 1)[0],
        epilog=__doc__.split("\n\n", 1)[1],
        formatter_class=argparse.RawDescriptionHelpFormatter,
    )
    parser.add_argument("outdir", metavar="OUTDIR", help="the folder the drawings are written into (made when missing)")
    out = parser.parse_args().outdir
    os.makedirs(out, exist_ok=True)
    shapes = {
        "marks_point_8k": lambda: marks_point(8000),
        "marks_point_20k": lambda: marks_point(20000),
        "marks_column_20k": lambda: marks_column(20000),
        "solids_12k": lambda: solids(12000),
        "lines_20k": lambda: lines(20000),
        "blocks_5M": lambda: blocks(False),
        "blocks_stacked_5M": lambda: blocks(True),
    }
    for name, make in shapes.items():
        with open(os.path.join(out, name + ".jww"), "wb") as f:
            f.write(g.write_drawing(make(), 700))


if __name__ == "__main__":
    main()

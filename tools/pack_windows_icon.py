#!/usr/bin/env python3
"""Packs the icon sizes in resources/ into resources/morvane.ico for the
Windows program (PNG entries, as Windows Vista and later read them).
Run it again after redrawing the artwork."""
import pathlib
import struct

SIZES = [16, 24, 32, 48, 64, 128, 256]
resources = pathlib.Path(__file__).resolve().parent.parent / "resources"
images = [(resources / f"icon-{size}.png").read_bytes() for size in SIZES]
header = struct.pack("<HHH", 0, 1, len(SIZES))
offset = len(header) + 16 * len(SIZES)
entries = b""
for size, data in zip(SIZES, images):
    # A width or height of 256 is written as 0.
    entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
    offset += len(data)
(resources / "morvane.ico").write_bytes(header + entries + b"".join(images))

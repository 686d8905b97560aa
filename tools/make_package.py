#!/usr/bin/env python3
"""Packs a folder into the installer's zip package.

Entries are sorted by name, folders get entries of their own (name ending in "/"), files are
deflated unless deflating does not make them smaller, and every timestamp is fixed so that the
same folder always gives the same bytes. No archive comment.
"""
import os
import sys
import zipfile
import zlib

FIXED_TIME = (2026, 1, 1, 0, 0, 0)


def entries(root):
    out = []
    for folder, dirs, files in os.walk(root):
        rel = os.path.relpath(folder, root)
        if rel != ".":
            out.append((rel.replace(os.sep, "/") + "/", None))
        for name in files:
            path = os.path.join(folder, name)
            out.append((os.path.relpath(path, root).replace(os.sep, "/"), path))
    return sorted(out)


def main(root, target):
    with zipfile.ZipFile(target + ".tmp", "w") as zf:
        for name, path in entries(root):
            info = zipfile.ZipInfo(name, FIXED_TIME)
            if path is None:
                info.external_attr = 0o40755 << 16 | 0x10
                zf.writestr(info, b"")
                continue
            data = open(path, "rb").read()
            info.external_attr = 0o644 << 16
            packed = zlib.compressobj(9, zlib.DEFLATED, -15)
            smaller = len(packed.compress(data) + packed.flush()) < len(data)
            info.compress_type = zipfile.ZIP_DEFLATED if smaller else zipfile.ZIP_STORED
            zf.writestr(info, data, compresslevel=9)
    os.replace(target + ".tmp", target)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: make_package.py SKIN_FOLDER OUTPUT_ZIP")
    main(sys.argv[1], sys.argv[2])

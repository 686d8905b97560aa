#!/usr/bin/env python3
"""Packs a folder into the installer's zip package.

  make_package.py SKIN_FOLDER OUTPUT_ZIP [--label NAME=TEXT ...]

--label gives the label NAME of configure/configure.xml another text (test variants of the
installer: another language list, forbidden countries).

Entries are sorted by name, folders get entries of their own (name ending in "/"), files are
deflated unless deflating does not make them smaller, and every timestamp is fixed so that the
same folder always gives the same bytes. No archive comment.
"""
import os
import re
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


def relabel(data, labels):
    text = data.decode("utf-8")
    for name, value in labels.items():
        pattern = re.compile(r'(<Label\s+name="%s"\s+text=")[^"]*(")' % re.escape(name))
        text, count = pattern.subn(lambda m: m.group(1) + value + m.group(2), text)
        if count != 1:
            sys.exit("label %s is not in configure.xml once" % name)
    return text.encode("utf-8")


def main(root, target, labels):
    with zipfile.ZipFile(target + ".tmp", "w") as zf:
        for name, path in entries(root):
            info = zipfile.ZipInfo(name, FIXED_TIME)
            if path is None:
                info.external_attr = 0o40755 << 16 | 0x10
                zf.writestr(info, b"")
                continue
            data = open(path, "rb").read()
            if labels and name.lower() == "configure/configure.xml":
                data = relabel(data, labels)
            info.external_attr = 0o644 << 16
            packed = zlib.compressobj(9, zlib.DEFLATED, -15)
            smaller = len(packed.compress(data) + packed.flush()) < len(data)
            info.compress_type = zipfile.ZIP_DEFLATED if smaller else zipfile.ZIP_STORED
            zf.writestr(info, data, compresslevel=9)
    os.replace(target + ".tmp", target)


if __name__ == "__main__":
    args = sys.argv[1:]
    labels = {}
    while len(args) > 2 and args[-2] == "--label":
        name, _, value = args[-1].partition("=")
        labels[name] = value
        args = args[:-2]
    if len(args) != 2:
        sys.exit("usage: make_package.py SKIN_FOLDER OUTPUT_ZIP [--label NAME=TEXT ...]")
    main(args[0], args[1], labels)

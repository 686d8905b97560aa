#!/usr/bin/env python3
"""Checks the shape of the Windows installer executable: a 32-bit PE with the GUI subsystem,
the package zip as resource "ZIPRES" 138 (language 2052), icon group 143, a version resource,
a manifest that asks for administrator rights, Common Controls 6 and UTF-8, and an import
table that names only DLLs the loader takes from the system folder whatever the search order
(every other DLL is delay-loaded, after the entry has restricted the search to that folder).

usage: pe_check.py installer.exe skin.zip [exported names...]
"""
import struct
import sys

RT_ICON_GROUP, RT_VERSION, RT_MANIFEST = 14, 16, 24

# DLLs that are KnownDLLs on every Windows from 7 on, or that the loader maps before anything
# else (ntdll, kernelbase): an elevated program started from a download folder may import
# them at load time, because a copy planted beside it is never looked at.
KNOWN_DLLS = {
    "advapi32.dll", "clbcatq.dll", "comdlg32.dll", "difxapi.dll", "gdi32.dll", "imagehlp.dll",
    "imm32.dll", "kernel32.dll", "kernelbase.dll", "msctf.dll", "msvcrt.dll", "normaliz.dll",
    "nsi.dll", "ntdll.dll", "ole32.dll", "oleaut32.dll", "psapi.dll", "rpcrt4.dll", "sechost.dll",
    "setupapi.dll", "shell32.dll", "shlwapi.dll", "user32.dll", "wldap32.dll", "ws2_32.dll",
}


class Pe:
    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise SystemExit("not an MZ executable")
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise SystemExit("no PE signature")
        self.machine, nsect, _, _, _, optsize, _ = struct.unpack_from("<HHIIIHH", data, pe + 4)
        opt = pe + 24
        self.magic = struct.unpack_from("<H", data, opt)[0]
        self.subsystem = struct.unpack_from("<H", data, opt + 68)[0]
        self.dirs = [struct.unpack_from("<II", data, opt + 96 + 8 * i) for i in range(16)]
        self.sections = []
        for i in range(nsect):
            s = opt + optsize + 40 * i
            vsize, va, rawsize, rawptr = struct.unpack_from("<IIII", data, s + 8)
            self.sections.append((va, max(vsize, rawsize), rawptr))

    def at(self, rva):
        for va, size, raw in self.sections:
            if va <= rva < va + size:
                return raw + rva - va
        raise SystemExit("RVA %#x outside every section" % rva)

    def resources(self):
        """{(type, name, lang): bytes}; string ids as str, numeric ids as int."""
        base = self.at(self.dirs[2][0])
        out = {}

        def ident(entry):
            if entry & 0x80000000:
                off = base + (entry & 0x7FFFFFFF)
                n = struct.unpack_from("<H", self.data, off)[0]
                return self.data[off + 2:off + 2 + 2 * n].decode("utf-16-le")
            return entry

        def walk(off, path):
            named, ids = struct.unpack_from("<HH", self.data, base + off + 12)
            for i in range(named + ids):
                name, target = struct.unpack_from("<II", self.data, base + off + 16 + 8 * i)
                key = path + (ident(name),)
                if target & 0x80000000:
                    walk(target & 0x7FFFFFFF, key)
                else:
                    rva, size = struct.unpack_from("<II", self.data, base + target)
                    start = self.at(rva)
                    out[key] = self.data[start:start + size]

        walk(0, ())
        return out

    def cstring(self, rva):
        start = self.at(rva)
        return self.data[start:self.data.index(b"\0", start)].decode()

    def imported_dlls(self):
        """Names of the DLLs in the import table, which the loader loads before the entry runs."""
        rva, size = self.dirs[1]
        if not size:
            return []
        off, names = self.at(rva), []
        while True:
            desc = self.data[off:off + 20]
            if len(desc) < 20 or not any(desc):
                return names
            names.append(self.cstring(struct.unpack_from("<I", desc, 12)[0]))
            off += 20

    def exports(self):
        rva, size = self.dirs[0]
        if not size:
            return set()
        off = self.at(rva)
        count, names = struct.unpack_from("<I", self.data, off + 24)[0], struct.unpack_from("<I", self.data, off + 32)[0]
        result = set()
        for i in range(count):
            name_rva = struct.unpack_from("<I", self.data, self.at(names) + 4 * i)[0]
            start = self.at(name_rva)
            result.add(self.data[start:self.data.index(b"\0", start)].decode())
        return result


def main(exe, zip_path, *exports):
    pe = Pe(open(exe, "rb").read())
    failures = []
    check = lambda ok, what: ok or failures.append(what)
    check(pe.machine == 0x14C, "machine is not i386")
    check(pe.magic == 0x10B, "not PE32")
    check(pe.subsystem == 2, "subsystem is not Windows GUI")
    res = pe.resources()
    check(res.get(("ZIPRES", 138, 2052)) == open(zip_path, "rb").read(),
          'resource "ZIPRES" 138 (language 2052) is not the package zip')
    check(any(k[0] == RT_ICON_GROUP and k[1] == 143 for k in res), "no icon group 143")
    check(any(k[0] == RT_VERSION for k in res), "no version resource")
    manifest = b"".join(v for k, v in res.items() if k[0] == RT_MANIFEST).decode("utf-8", "replace")
    for needle in ('level="requireAdministrator"', 'uiAccess="false"',
                   'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"',
                   '<activeCodePage', '>UTF-8</activeCodePage>'):
        check(needle in manifest.replace("\n", " ").replace("  ", " "), "manifest lacks " + needle)
    planted = sorted(d for d in pe.imported_dlls() if d.lower() not in KNOWN_DLLS)
    check(not planted, "imported at load time, searched beside the executable first: " +
          ", ".join(planted))
    missing = set(exports) - pe.exports()
    check(not missing, "not exported: " + ", ".join(sorted(missing)))
    for f in failures:
        print("FAIL:", f)
    print("imports:", ", ".join(pe.imported_dlls()))
    print("%s: %d checks failed" % (exe, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) < 3:
        raise SystemExit(__doc__)
    sys.exit(main(*sys.argv[1:]))

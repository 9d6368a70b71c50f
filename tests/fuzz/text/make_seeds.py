#!/usr/bin/python3
"""Writes small seed inputs for the font-name fuzz target into the folder given."""
import os
import struct
import sys


def name_table(records):
    strings = b""
    head = struct.pack(">HHH", 0, len(records), 6 + 12 * len(records))
    for platform, encoding, language, name_id, text in records:
        data = text.encode("utf-16-be") if platform != 1 else text.encode("latin-1")
        head += struct.pack(">6H", platform, encoding, language, name_id, len(data), len(strings))
        strings += data
    return head + strings


def face(start, table):
    # One table record ("name") right after the directory.
    directory = struct.pack(">IHHHH", 0x00010000, 1, 16, 0, 0)
    record = b"name" + struct.pack(">III", 0, start + 12 + 16, len(table))
    return directory + record + table


def main(folder):
    os.makedirs(folder, exist_ok=True)
    names = name_table([(3, 1, 0x409, 1, "Seed"), (3, 1, 0x409, 2, "Bold"), (0, 3, 0, 16, "Typo"),
                        (1, 0, 0, 17, "Caf\xe9"), (3, 1, 0x407, 1, "Saat")])
    with open(os.path.join(folder, "single.ttf"), "wb") as f:
        f.write(face(0, names))
    faces = [face(0, name_table([(3, 1, 0x409, 1, "Face %d" % k)])) for k in range(3)]
    collection = b"ttcf" + struct.pack(">II", 0x00010000, len(faces))
    offset = 12 + 4 * len(faces)
    body = b""
    for k in range(len(faces)):
        collection += struct.pack(">I", offset + len(body))
        body += face(offset + len(body), name_table([(3, 1, 0x409, 1, "Face %d" % k)]))
    with open(os.path.join(folder, "collection.ttc"), "wb") as f:
        f.write(collection + body)
    with open(os.path.join(folder, "names.bin"), "wb") as f:
        f.write(names)
    hostile = name_table([(3, 1, 0x409, 1, "Evil\nName\x1b[0m \U0001F600 \u202e" + "x" * 2000),
                          (1, 0, 0, 2, "\tBold\x7f")])
    with open(os.path.join(folder, "hostile.ttf"), "wb") as f:
        f.write(face(0, hostile))


if __name__ == "__main__":
    main(sys.argv[1])

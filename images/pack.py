"""Packs the rendered pictures into FprPromptImages: a total length and an HII image package.

usage: pack.py PNG_DIRECTORY OUTPUT
"""

import struct
import sys
from pathlib import Path

from PIL import Image

# In the order of their image ids, from 1. The blank comes after them.
PICTURES = {
    "swipe": (700, 201),
    "touch": (700, 201),
    "success": (701, 200),
    "failure": (701, 201),
}

EFI_HII_PACKAGE_IMAGES = 0x06
EFI_HII_IIBT_END = 0x00
EFI_HII_IIBT_IMAGE_24BIT = 0x16
EFI_HII_IIBT_IMAGE_JPEG = 0x18
PACKAGE_HEADER_SIZE = 12


def picture_block(path, size):
    with Image.open(path) as picture:
        if picture.size != size:
            found, wanted = ("%d x %d" % pair for pair in (picture.size, size))
            sys.exit(f"{path.stem}.svg is {found} pixels, but must be {wanted}")
        pixels = picture.convert("RGB").tobytes("raw", "BGR")
    return struct.pack("<BHH", EFI_HII_IIBT_IMAGE_24BIT, *size) + pixels


def blank_gif():
    """8 x 6 black pixels."""
    width, height = 8, 6
    levels = (0, 51, 102, 153, 204, 255)
    greens = (0, 43, 85, 128, 170, 213, 255)
    colours = b"".join(bytes((r, g, b)) for r in levels for g in greens for b in levels)

    # Colour 0 in runs of 1 to 9 and one more of 3, between the clear code and the end code.
    codes = (256, 0, *range(258, 266), 259, 257)
    stream = sum(code << 9 * place for place, code in enumerate(codes)).to_bytes(14, "little")

    return b"".join(
        (
            b"GIF89a",
            struct.pack("<HHBBB", width, height, 0xF7, 0, 0),  # A table of 256 colours follows.
            colours.ljust(3 * 256, b"\0"),
            bytes((0x21, 0xF9, 4, 1, 0, 0, 252, 0)),  # Colour 252, which is unused, is transparent.
            struct.pack("<BHHHHB", 0x2C, 0, 0, width, height, 0),
            bytes((8, len(stream))) + stream + b"\0",
            b"\x3b",
        )
    )


def package(directory):
    blocks = [picture_block(directory / f"{name}.png", size) for name, size in PICTURES.items()]
    gif = blank_gif()  # The format has no block for a GIF, so it goes in the one for JPEG.
    blocks.append(struct.pack("<BI", EFI_HII_IIBT_IMAGE_JPEG, len(gif)) + gif)
    blocks.append(bytes((EFI_HII_IIBT_END,)))

    body = b"".join(blocks)
    length = PACKAGE_HEADER_SIZE + len(body)
    header = struct.pack("<III", EFI_HII_PACKAGE_IMAGES << 24 | length, PACKAGE_HEADER_SIZE, 0)
    return struct.pack("<I", 4 + length) + header + body


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    Path(sys.argv[2]).write_bytes(package(Path(sys.argv[1])))

"""Puts a driver into the compressed DXE volume of an OVMF flash image."""

import lzma
import struct
import uuid

LZMA_SECTION = uuid.UUID("EE4E5898-3914-4259-9D6E-DC7BD79403CF").bytes_le
FILE_NAME = uuid.UUID("5D0C7B1E-6A43-4F92-B8D7-21E94C3A6F05").bytes_le
FILE_DRIVER, SECTION_PE32 = 0x07, 0x10
HEADER_SIZE = 24  # Of a file, and of a GUID-defined section.


def size_at(data, offset):
    return int.from_bytes(data[offset : offset + 3], "little")


def section(kind, body):
    return struct.pack("<I", kind << 24 | 4 + len(body)) + body


def file(name, kind, body):
    size = (HEADER_SIZE + len(body)).to_bytes(3, "little")
    checksum = -sum(name + size + bytes([kind])) % 256
    # No checksum of the data, no attributes, and the state "valid".
    return name + bytes([checksum, 0xAA, kind, 0]) + size + b"\xf8" + body


def put(data, offset, new, old_size=0):
    """Writes a file over an old one and the free space behind it."""
    if data[offset + old_size : offset + len(new)].count(0xFF) < len(new) - old_size:
        raise ValueError("the volume has no room for the driver")
    new = new.ljust(old_size, b"\xff")
    data[offset : offset + len(new)] = new


def with_driver(flash, driver):
    flash = bytearray(flash)
    packed_at = flash.index(LZMA_SECTION) - 4
    packed = flash[packed_at : packed_at + size_at(flash, packed_at)]
    volumes = bytearray(lzma.decompress(packed[HEADER_SIZE:], lzma.FORMAT_ALONE))

    # The first volume is PEI's. A volume has its signature at 40 and its length at 32.
    first = volumes.index(b"_FVH") - 40
    start = volumes.index(b"_FVH", first + struct.unpack_from("<Q", volumes, first + 32)[0]) - 40
    at = start + struct.unpack_from("<H", volumes, start + 48)[0]
    while volumes[at : at + HEADER_SIZE] != b"\xff" * HEADER_SIZE:
        at += size_at(volumes, at + 20)
        at += (start - at) % 8
    put(volumes, at, file(FILE_NAME, FILE_DRIVER, section(SECTION_PE32, driver)))

    stream = bytearray(lzma.compress(volumes, lzma.FORMAT_ALONE, preset=1))
    struct.pack_into("<Q", stream, 5, len(volumes))  # The firmware needs the length up front.
    outer = packed_at - HEADER_SIZE
    body = section(packed[3], packed[4:HEADER_SIZE] + stream)
    repacked = file(flash[outer : outer + 16], flash[outer + 18], body)
    put(flash, outer, repacked, size_at(flash, outer + 20))
    return flash

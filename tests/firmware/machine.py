"""A QEMU machine whose own firmware loads FprDriver.efi, and the host's end of guest/bench.cpp."""

import json
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import uuid
from collections import namedtuple
from contextlib import ExitStack
from pathlib import Path

from PIL import Image

import volume

BUILD = Path(os.environ["FPR_BUILD_DIR"])
OVMF = Path("/usr/share/OVMF")
DEADLINE_SECONDS = 120  # For each time that the machine is on.

SUCCESS, UNLOCKED, ERROR, NOT_UNLOCKED = 0, 1, 0x80000000, 0x80000003
PROMPT_IMAGE, SUCCESS_IMAGE, FAILURE_IMAGE = range(3)
THUMB, FOREFINGER, STRANGER = 1, 2, 9

# Capability words.
SECURE_SWIPE, SECURE_TOUCH = 0x39, 0x79

Reader = namedtuple("Reader", "path identity value")
BUILT_IN = Reader(
    "PciRoot(0x0)/Pci(0x14,0x0)/USB(0x5,0x0)", "12E7691F-1EEE-4ED4-8793-69E2801D602A", 0x11223344
)
PLUGGED_IN = Reader(
    "PciRoot(0x0)/Pci(0x14,0x0)/USB(0x0,0x0)", "1AD8350B-9AE0-4FA8-875B-148A25CF4CFC", 0x55667788
)
SECOND_PLUGGED_IN = Reader(
    "PciRoot(0x0)/Pci(0x14,0x0)/USB(0x1,0x0)", "781A0CF3-14FA-481F-A322-666AAC269633", 0x99AABBCC
)

VARIABLE_GUID = "54447606-288E-4136-9804-BD4F170D8695"

Answer = namedtuple("Answer", "result count index data")
Shown = namedtuple("Shown", "id picture screen")


class GuestError(Exception):
    """The guest hung, died or answered out of turn."""


def guid(text):
    return uuid.UUID(text).bytes_le


class Machine:
    """Use in a with statement: it starts switched off, with a fresh variable store, and shows the
    guest's output when an exception leaves the block. The driver is on the disk, or else in the
    firmware's own DXE volume."""

    def __init__(self, driver_in_volume=False):
        self._driver_in_volume = driver_in_volume

    def __enter__(self):
        self._directory = tempfile.TemporaryDirectory(prefix="fpr-")
        self._files = Path(self._directory.name)
        self._powered = ExitStack()
        self._transcript = []
        self._credentials = []

        shutil.copy(OVMF / "OVMF_VARS_4M.fd", self._files / "vars.fd")
        guest = BUILD / "tests/firmware"
        code = (OVMF / "OVMF_CODE_4M.fd").read_bytes()
        drivers = [guest / "Bench.efi"]
        if self._driver_in_volume:
            code = volume.with_driver(code, (BUILD / "FprDriver.efi").read_bytes())
        else:
            drivers.append(BUILD / "FprDriver.efi")
        (self._files / "code.fd").write_bytes(code)
        for tool, *arguments in (
            ("mformat", "-C", "-T", "32768", "::"),
            ("mmd", "::EFI", "::EFI/BOOT"),
            ("mcopy", *drivers, "::"),
            ("mcopy", guest / "Launcher.efi", "::EFI/BOOT/BOOTX64.EFI"),
        ):
            subprocess.run([tool, "-i", self._files / "disk.img", *arguments], check=True)
        return self

    def __exit__(self, kind, error, trace):
        self._powered.close()
        if error:
            lines = ["--- the bench", *self._transcript, "--- the console", self.console()]
            output = "\n".join(lines)
            for credential in self._credentials:
                output = output.replace(credential.hex(), "<credential>")
            print(output, file=sys.stderr)
        self._directory.cleanup()

    # The machine

    def power_on(self, *services):
        """Cuts the power if it is on, boots to just before ReadyToBoot and installs stand-ins."""
        self._powered.close()
        self._deadline = time.monotonic() + DEADLINE_SECONDS
        self._link, guest_link = map(self._powered.enter_context, socket.socketpair())
        self._qmp, guest_qmp = map(self._powered.enter_context, socket.socketpair())
        self._received = {self._link: b"", self._qmp: b""}
        self.flash_writes = []

        command = f"""
            qemu-system-x86_64 -machine q35,accel=tcg -m 256 -nodefaults -vga std -display none
            -drive if=pflash,format=raw,readonly=on,file=code.fd
            -drive if=pflash,format=raw,file=vars.fd
            -drive if=none,id=disk,format=raw,file=disk.img
            -device virtio-blk-pci,drive=disk,bootindex=0
            -device qemu-xhci,addr=14.0,p2=8,p3=0
            -device usb-tablet,port=1 -device usb-tablet,port=2 -device usb-tablet,port=6
            -serial file:console.log
            -chardev socket,id=link,fd={guest_link.fileno()}
            -device isa-serial,chardev=link,iobase=0x3e8,irq=4
            -chardev socket,id=qmp,fd={guest_qmp.fileno()} -mon qmp,mode=control
        """
        qemu = subprocess.Popen(
            command.split(),
            cwd=self._files,
            stdin=subprocess.DEVNULL,
            pass_fds=(guest_link.fileno(), guest_qmp.fileno()),
        )
        self._powered.callback(qemu.wait)
        self._powered.callback(qemu.kill)
        # With QEMU alone holding these ends, its death is seen at once.
        guest_link.close()
        guest_qmp.close()

        self._monitor("qmp_capabilities")
        self._expect("ready", "pre-boot")
        for service in services:
            self.install(service)

    def ready_to_boot(self):
        """Lets the firmware go on, signal ReadyToBoot and start the boot loader."""
        self._send("leave")
        self._expect("ready", "boot-loader")

    def console(self):
        log = self._files / "console.log"
        text = log.read_bytes().decode("latin-1") if log.exists() else ""
        return re.sub(r"\x1b\[[0-9;=?]*[A-Za-z]", "", text)

    def screen(self):
        self._monitor("screendump", filename="screen.ppm")
        with Image.open(self._files / "screen.ppm") as picture:
            return picture.copy()

    def is_halted(self):
        registers = self._monitor("human-monitor-command", **{"command-line": "info registers"})
        return "HLT=1" in registers

    # The stand-ins

    def install(self, service):
        self._ask_status("install", service)

    def attach(self, reader, capabilities=SECURE_SWIPE):
        """Publishes a stand-in reader on the USB handle to which the firmware gives that path."""
        words = self.ask("usb")
        handle = dict(zip(words[::2], words[1::2]))[reader.path]
        self._ask_status("reader", handle, guid(reader.identity), reader.value, capabilities)

    # The driver

    def call(self, operation, kind=0, index=0, data=b""):
        """Calls a service operation. For "reset", the index is its one argument."""
        self.start_call(operation, kind, index, data)
        return self._finish_call()

    def start_call(self, operation, kind=0, index=0, data=b""):
        if data:
            self._credentials.append(data)
        self._send("call", kind, index, operation, data)

    def verify(self, finger, while_waiting=lambda: None):
        self.start_call("verify")
        self._expect("ready", "capture")
        while_waiting()
        self.ask("finger", finger)
        self._send("leave")
        return self._finish_call()

    def show_image(self, purpose):
        """Has the guest draw an image, and gives its id and what is then on the screen."""
        words = self._ask_status("image", purpose)
        image_id, x, y, width, height = (int(word, 16) for word in words)
        screen = self.screen()
        return Shown(image_id, screen.crop((x, y, x + width, y + height)), screen)

    # The firmware

    def variable(self, name, vendor=VARIABLE_GUID):
        """Its attributes and its data."""
        attributes, data = self._ask_status("get-variable", name, guid(vendor), 0)
        return int(attributes, 16), bytes.fromhex(data)

    def set_variable(self, name, vendor, attributes, data):
        self._ask_status("set-variable", name, guid(vendor), attributes, data)

    def smbios(self):
        """The entry point and the table."""
        entry, table = map(bytes.fromhex, self.ask("smbios"))
        return entry, table

    # The wires

    def ask(self, *words):
        self._send(*words)
        return self._expect("=")

    def numbers(self, *words):
        return [int(word, 16) for word in self.ask(*words)]

    def read_line(self, seconds):
        """The bench's next line as words, or None if none comes within that time."""
        while (line := self._receive(self._link, seconds)) is not None:
            self._transcript.append("< " + line)
            words = line.split()
            if words[:1] != ["wrote"]:
                return words
            self.flash_writes.append(words[1])
        return None

    def _finish_call(self):
        *numbers, data = self._expect("=")
        return Answer(*(int(word, 16) for word in numbers), bytes.fromhex(data))

    def _ask_status(self, *words):
        status, *rest = self.ask(*words)
        if int(status, 16) != 0:
            raise GuestError(f"{words[0]} answered the status {status}")
        return rest

    def _send(self, *words):
        spell = {str: str, bytes: bytes.hex, int: "{:x}".format}
        line = " ".join(spell[type(word)](word) for word in words)
        self._transcript.append("> " + line)
        self._link.sendall(line.encode() + b"\n")

    def _expect(self, *start):
        words = self.read_line(self._deadline - time.monotonic())
        if words is None or tuple(words[: len(start)]) != start:
            problem = "nothing before the deadline" if words is None else "another line"
            raise GuestError(f"expected \"{' '.join(start)}\", but the guest sent {problem}")
        return words[len(start) :]

    def _monitor(self, command, **arguments):
        self._qmp.sendall(json.dumps({"execute": command, "arguments": arguments}).encode())
        while (line := self._receive(self._qmp, self._deadline - time.monotonic())) is not None:
            message = json.loads(line)
            if "return" in message:
                return message["return"]
            if "error" in message:
                raise GuestError(f"QEMU refused {command}: {message['error']}")
        raise GuestError(f"QEMU did not answer {command} before the deadline")

    def _receive(self, wire, seconds):
        until = time.monotonic() + seconds
        while b"\n" not in self._received[wire]:
            if (left := until - time.monotonic()) <= 0:
                return None
            wire.settimeout(left)
            try:
                chunk = wire.recv(65536)
            except TimeoutError:
                return None
            if not chunk:
                raise GuestError("QEMU has exited")
            self._received[wire] += chunk
        line, self._received[wire] = self._received[wire].split(b"\n", 1)
        return line.decode("latin-1")

"""One short story with the driver in real firmware, told from the guest's own answers."""

import os
import shutil
import subprocess
import sys

from machine import (
    BUILD,
    BUILT_IN,
    ERROR,
    FAILURE_IMAGE,
    NOT_UNLOCKED,
    PROMPT_IMAGE,
    STRANGER,
    SUCCESS,
    SUCCESS_IMAGE,
    THUMB,
    GuestError,
    Machine,
)

OUTPUT = BUILD / "story"
KIND = 2


def tell(line, holds=True):
    if not holds:
        raise GuestError(f"this did not happen: {line}")
    print(line, flush=True)


def tell_result(line, answer, expected=SUCCESS, holds=True):
    tell(f"  {line} ({answer.result:#010x})", holds and answer.result == expected)


def boot(machine):
    machine.power_on("cipher", "error-report", "platform-data", "image-store")
    machine.attach(BUILT_IN)
    status = machine.call("status")
    _, presence = machine.variable("TavrinFprData")
    line = f"The built-in reader is found, with {status.count} enrolled fingers."
    tell_result(line, status, holds=presence[0] == 1)


def photograph(machine, purpose, name):
    machine.show_image(purpose).screen.save(OUTPUT / f"{name}.png")


def verify_thumb(machine):
    match = machine.verify(THUMB, lambda: photograph(machine, PROMPT_IMAGE, "prompt"))
    tell_result(f"Finger {match.index} is verified.", match, holds=match.index == THUMB)
    photograph(machine, SUCCESS_IMAGE, "success")


def decode_smbios(entry, table):
    """A dump file has the table at offset 32, and an entry point that says so."""
    entry = bytearray(entry)
    entry[24:28] = (32).to_bytes(4, "little")
    entry[21] = (entry[21] - sum(entry[16:31])) % 256
    dump = OUTPUT / "smbios.bin"
    dump.write_bytes(entry.ljust(32, b"\0") + table)

    dmidecode = shutil.which("dmidecode") or "/usr/sbin/dmidecode"
    command = [dmidecode, "--from-dump", dump, "--type", "140"]
    text = subprocess.run(command, check=True, capture_output=True, text=True).stdout
    return [block for block in text.split("\n\n") if block.startswith("Handle")]


def play(machine):
    credential = os.urandom(16)

    tell("Power on.")
    boot(machine)
    tell_result("A stranger's finger is refused.", machine.verify(STRANGER), ERROR)
    photograph(machine, FAILURE_IMAGE, "failure")
    verify_thumb(machine)
    tell_result("A credential is queued.", machine.call("set", KIND, data=credential))
    tell_result("It is committed to the reader.", machine.call("commit"))

    tell("Power off, and on again.")
    boot(machine)
    verify_thumb(machine)
    read = machine.call("get", KIND)
    tell_result("It gets the same credential back.", read, holds=read.data == credential)
    tell_result("The reader is locked.", machine.call("lock"))
    tell_result("The credential can no longer be read.", machine.call("get", KIND), NOT_UNLOCKED)

    machine.ready_to_boot()
    records = decode_smbios(*machine.smbios())
    tell(f"ReadyToBoot. The boot loader finds {len(records)} SMBIOS records:", len(records) == 3)
    tell("\n" + "\n\n".join(records) + "\n\nScreenshots:")
    for name in ("prompt", "success", "failure"):
        tell(f"  {OUTPUT / name}.png")


def main():
    shutil.rmtree(OUTPUT, ignore_errors=True)
    OUTPUT.mkdir()
    try:
        with Machine() as machine:
            play(machine)
    except GuestError as error:
        sys.exit(f"The story failed: {error}")


if __name__ == "__main__":
    main()

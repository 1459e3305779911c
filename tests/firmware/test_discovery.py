"""Start-up, the readers, the variables and SMBIOS, in real firmware."""

import unittest

from machine import BUILT_IN, PLUGGED_IN, SUCCESS, THUMB, Machine, guid

SERVICE = "13DC32CC-A8DF-425A-B775-F16C14B9C7D1"
IMAGE = "519DAAF1-1B2D-4543-ACAB-09BE6939E502"
MARKER = "5BDDE699-FACA-403A-AAA3-6E5B132112CC"
LOADED_IMAGE = "5B1B31A1-9562-11D2-8E3F-00A0C969723B"
SCRATCH = "TavrinScratchData", "67C3208E-4FCB-498F-9729-0760BB4109A7"

# The driver, the status, the built-in reader and the plugged-in one.
RECORDS = (
    "8C 13 54415652494E 0B 04 01 B2 00 4D 53 20 00 0000",
    "8C 13 54415652494E 0B 05 01 07000000 0000 0000",
    "8C 17 54415652494E 0B 06 01 7E14 44332211 00000000 0000",
    "8C 17 54415652494E 0B 06 01 8A13 88776655 00000000 0000",
)


def oem_records(table):
    """The type 140 records, less the handles that the firmware gave them."""
    records = []
    while table:
        end = table.index(b"\0\0", table[1]) + 2
        if table[0] == 140:
            records.append(table[:2] + table[4:end])
        table = table[end:]
    return records


class Discovery(unittest.TestCase):
    def test_the_driver_starts_finds_its_readers_and_reports_them(self):
        with Machine() as machine:
            machine.power_on("platform-data")
            handles = [machine.numbers("handles", guid(each)) for each in (SERVICE, IMAGE, MARKER)]
            (handle,) = handles[0]
            self.assertEqual(handles, [[handle]] * 3)
            self.assertIn(handle, machine.numbers("handles", guid(LOADED_IMAGE)))

            machine.attach(PLUGGED_IN)
            self.assertEqual(machine.call("status")[:2], (SUCCESS, 3))
            presence = b"\2\0\0\0" + bytes(16) + guid(PLUGGED_IN.identity)
            self.assertEqual(machine.variable("TavrinFprData"), (7, presence))
            self.assertEqual(
                machine.variable("TavrinSystemUniqueInformation"), (2, b"MODEL-1234\0SERIAL56\0")
            )

            # Only the notify function can have seen this reader.
            machine.attach(BUILT_IN)
            machine.install("platform-event")
            presence = b"\3\0\0\0" + guid(BUILT_IN.identity) + guid(PLUGGED_IN.identity)
            self.assertEqual(machine.variable("TavrinFprData"), (7, presence))
            self.assertEqual(machine.flash_writes.count("TavrinFprData"), 2)

            # Port 0x406 reads as all ones on this machine.
            machine.set_variable(*SCRATCH, 6, bytes(30))
            self.assertEqual(machine.call("scratch").result, SUCCESS)
            self.assertEqual(machine.variable(*SCRATCH), (6, bytes(26) + b"\1" + bytes(3)))

            machine.power_on()
            self.assertEqual(machine.variable("TavrinFprData"), (7, presence))
            machine.attach(BUILT_IN)
            machine.attach(PLUGGED_IN)
            self.assertEqual(machine.call("status").result, SUCCESS)
            machine.ready_to_boot()
            self.assertNotIn("TavrinFprData", machine.flash_writes)

            _, table = machine.smbios()
            self.assertEqual(oem_records(table), list(map(bytes.fromhex, RECORDS)))

    def test_the_firmware_starts_it_from_its_own_volume(self):
        with Machine(driver_in_volume=True) as machine:
            machine.power_on("cipher")
            machine.attach(BUILT_IN)
            match = machine.verify(THUMB)
            self.assertEqual((match.result, match.index), (SUCCESS, THUMB))
            machine.ready_to_boot()
            _, table = machine.smbios()
            self.assertEqual(oem_records(table), list(map(bytes.fromhex, RECORDS[:3])))

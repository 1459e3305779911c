"""Credentials across real power cycles."""

import os
import unittest

from machine import BUILT_IN, ERROR, FOREFINGER, NOT_UNLOCKED, SUCCESS, THUMB, UNLOCKED, Machine

KIND = 3


class Credentials(unittest.TestCase):
    def boot(self, machine):
        machine.power_on("cipher")
        machine.attach(BUILT_IN)

    def store(self, machine, finger, credential):
        self.assertEqual(machine.verify(finger).result, SUCCESS)
        self.assertEqual(machine.call("set", KIND, data=credential).result, SUCCESS)
        self.assertEqual(machine.call("commit").result, SUCCESS)

    def assert_stack_was_clean(self, machine):
        watched, found = machine.numbers("secrets")
        self.assertGreaterEqual(watched, 4)
        self.assertEqual(found, 0, "the driver left a key or a plaintext on the stack")

    def test_a_credential_from_first_store_to_reset(self):
        old, new = os.urandom(16), os.urandom(16)
        with Machine() as machine:
            self.boot(machine)
            self.store(machine, THUMB, old)
            self.store(machine, FOREFINGER, old)
            self.assertEqual(machine.call("status")[:3], (UNLOCKED, 3, FOREFINGER))
            self.assert_stack_was_clean(machine)

            self.boot(machine)
            self.store(machine, THUMB, new)
            self.assertIn("TavrinFprInfoStorage", machine.flash_writes)
            self.assert_stack_was_clean(machine)

            # An everyday boot, with the finger that did not make the change.
            self.boot(machine)
            sizes = [machine.screen().size]
            machine.verify(FOREFINGER, lambda: sizes.append(machine.screen().size))
            self.assertNotEqual(sizes[0], (1024, 768))
            self.assertEqual(sizes[1:] + [machine.screen().size], [(1024, 768), sizes[0]])
            self.assertEqual(machine.call("get", KIND).data, new)
            self.assertEqual(machine.call("set", KIND, data=new).result, SUCCESS)
            self.assertEqual(machine.call("lock").result, SUCCESS)
            self.assertEqual(machine.call("get", KIND).result, NOT_UNLOCKED)
            machine.ready_to_boot()
            ours = [name for name in machine.flash_writes if name.startswith(("Tavrin", "Sim"))]
            self.assertEqual(ours, [])
            self.assert_stack_was_clean(machine)

            self.boot(machine)
            machine.verify(THUMB)
            self.assertEqual(machine.call("delete", KIND).result, SUCCESS)
            self.assertEqual(machine.call("commit").result, SUCCESS)
            machine.verify(FOREFINGER)
            self.assertEqual(machine.call("get", KIND).result, ERROR)

            self.store(machine, THUMB, old)
            self.assertEqual(machine.call("reset").result, SUCCESS)
            self.assertEqual(machine.flash_writes[-1], "TavrinFprInfoStorage")
            self.assertEqual(machine.call("reset").result, SUCCESS)
            machine.verify(THUMB)
            self.assertEqual(machine.call("get", KIND).result, ERROR)
            self.assert_stack_was_clean(machine)

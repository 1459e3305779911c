"""Error 1820 in real firmware."""

import unittest

from machine import ERROR, PLUGGED_IN, SECOND_PLUGGED_IN, Machine

MESSAGE = (
    "1820: More than one external fingerprint reader is attached.\r\n"
    "      Power off and remove all but the reader that you set  \r\n"
    "      up within your main operating system.                 \r\n"
)


def boot(machine, *services):
    machine.power_on(*services)
    machine.attach(PLUGGED_IN)
    machine.attach(SECOND_PLUGGED_IN)


class TwoExternalReaders(unittest.TestCase):
    def test_the_error_is_reported_or_else_stops_the_machine(self):
        with Machine() as machine:
            boot(machine, "error-report")
            self.assertEqual(machine.call("status").result, ERROR)
            self.assertEqual(machine.numbers("reports"), [1])
            self.assertFalse(machine.is_halted())

            boot(machine)
            machine.start_call("status")
            self.assertIsNone(machine.read_line(seconds=5))
            # Nothing may follow it, such as the register dump of a crash.
            self.assertEqual(machine.console()[-len(MESSAGE) :], MESSAGE)
            # Timer interrupts wake the processor now and then.
            self.assertTrue(any(machine.is_halted() for _ in range(100)))

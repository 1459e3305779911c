"""The pictures, as the firmware's own HII code decodes them and the screen shows them."""

import unittest

from PIL import Image

from machine import (
    BUILD,
    BUILT_IN,
    FAILURE_IMAGE,
    PROMPT_IMAGE,
    SECURE_TOUCH,
    SUCCESS_IMAGE,
    Machine,
)

FRAME = (204, 204, 204)
BACKGROUND = [(222, 223, 224), (217, 218, 219), (203, 204, 206), (182, 183, 185), (154, 156, 159)]
SYMBOLS = {
    "swipe": ((141, 69), (238, 49, 36)),
    "touch": ((118, 70), (70, 166, 193)),
    "success": ((160, 96), (77, 163, 22)),
    "failure": ((144, 101), (179, 35, 23)),
}


class Images(unittest.TestCase):
    def check(self, shown, image_id, name, size):
        picture = shown.picture
        self.assertEqual((shown.id, picture.size), (image_id, size))
        with Image.open(BUILD / f"images/{name}.png") as rendered:
            self.assertTrue(picture.tobytes() == rendered.convert("RGB").tobytes(), name)

        def colours(*box):
            return {colour for _, colour in picture.crop(box).getcolors()}

        width, height = size
        top = 2 if image_id <= 2 else 1
        self.assertEqual(colours(0, 0, width, top) | colours(0, height - 1, width, height), {FRAME})
        self.assertEqual(colours(0, 0, 1, height) | colours(width - 1, 0, width, height), {FRAME})
        rows = {
            y: colours(1, y, 81, y + 1) | colours(207, y, width - 1, y + 1)
            for y in range(top, height - 1)
        }
        self.assertEqual([y for y, row in rows.items() if len(row) != 1], [])
        self.assertEqual([rows[y].pop() for y in (top, 50, 100, 150, height - 2)], BACKGROUND)
        self.assertEqual(picture.getpixel((86, 150)), (0, 0, 0))
        self.assertEqual(picture.getpixel((100, 150)), (49, 49, 49))
        place, colour = SYMBOLS[name]
        self.assertEqual(picture.getpixel(place), colour)
        # The hand, the finger or the fingerprint.
        self.assertGreater(list(picture.getdata()).count((241, 241, 242)), 300, name)

    def test_each_purpose_gives_its_picture(self):
        with Machine() as machine:
            machine.power_on("image-store")
            machine.attach(BUILT_IN, SECURE_TOUCH)
            self.check(machine.show_image(PROMPT_IMAGE), 1, "swipe", (700, 201))
            machine.call("status")
            self.check(machine.show_image(PROMPT_IMAGE), 2, "touch", (700, 201))
            self.check(machine.show_image(SUCCESS_IMAGE), 3, "success", (701, 200))
            self.check(machine.show_image(FAILURE_IMAGE), 4, "failure", (701, 201))

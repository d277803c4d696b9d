"""The parts of a 64-bit Windows executable (PE32+) that the tests read: its sections, its data
directories, and where an address of the loaded image lies in the file."""

import struct


class PeImage:
    RESOURCE_DIRECTORY = 2

    def __init__(self, image):
        self.image = image
        pe = struct.unpack_from("<I", image, 0x3C)[0]
        if image[pe:pe + 4] != b"PE\0\0":
            raise ValueError("not a PE image")
        count, _, symbols, _, optional_size = struct.unpack_from("<2xHIIIH", image, pe + 4)
        self.optional = pe + 24
        if struct.unpack_from("<H", image, self.optional)[0] != 0x20B:
            raise ValueError("not a 64-bit image")
        # A COFF symbol table, which a stripped program does not have.
        self.has_symbols = symbols != 0
        table = self.optional + optional_size
        self.sections = []  # (name, virtual size, address, raw size, raw offset)
        for index in range(count):
            header = table + 40 * index
            name = image[header:header + 8].rstrip(b"\0").decode()
            self.sections.append((name, *struct.unpack_from("<IIII", image, header + 8)))

    def directory_address(self, index):
        """The address of a data directory of the loaded image; 0 where there is none."""
        return struct.unpack_from("<I", self.image, self.optional + 112 + 8 * index)[0]

    def offset_of(self, address):
        """Where an address of the loaded image lies in the file."""
        for _, virtual_size, start, raw_size, raw_offset in self.sections:
            if start <= address < start + max(virtual_size, raw_size):
                return raw_offset + address - start
        raise ValueError(f"address {address:#x} is in no section")

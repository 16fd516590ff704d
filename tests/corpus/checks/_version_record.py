"""The codes of the root's last version record (chunk 0x1D8 of UID 1), read with quib dump; shared
by the preference checks (files starting with _ are not checks themselves)."""
import os
import subprocess
import sys


def last_version_record_codes(path):
    """(first code, second code) of the last record: its second and fifth 16-bit values; None when
    there is no record or quib is not at hand; "unknown" without quib."""
    quib = sys.argv[1] if len(sys.argv) > 1 else None
    if not quib or not os.path.isfile(quib):
        return "unknown"
    r = subprocess.run([quib, "dump", "--full", path, "1"], capture_output=True, timeout=120)
    line = next((l for l in r.stdout.decode(errors="replace").splitlines()
                 if l.strip().startswith("0x001d8")), None)
    if line is None:
        return None
    data = bytes(int(h, 16) for h in line.split(":", 1)[1].split())
    try:
        count = int.from_bytes(data[0:4], "little")
        at, codes = 4, None
        for _ in range(count):
            codes = (int.from_bytes(data[at + 2:at + 4], "little"),
                     int.from_bytes(data[at + 8:at + 10], "little"))
            at += 10 + 1 + 2  # five values, the flag, the tag and its skipped byte
            units = int.from_bytes(data[at:at + 2], "little")
            at += 2
            while units > 0:
                header = int.from_bytes(data[at:at + 2], "little")
                k = header & 0x3FFF
                at += 2 + (k if header & 0x4000 else 2 * k)
                units -= k
            at += 10
        return None if codes is None or at > len(data) else codes
    except (IndexError, ValueError):
        return None


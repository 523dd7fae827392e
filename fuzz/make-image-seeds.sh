#!/usr/bin/env bash
# SPDX-License-Identifier: MIT

# Makes the seed images of the image fuzz target (fuzz/corpus/image/) with the tools a
# user has: the smallest FAT12 drive mkfs.fat makes, with a hidden, system boot log, on
# its own and behind a partition table, that disk as a fixed VHD, and as a VDI in blocks
# of 4 KiB (qemu-img writes blocks of 1 MiB, too large for a seed).
set -euo pipefail
out="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/corpus/image"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export MTOOLS_SKIP_CHECK=1
mkdir -p "$out"
printf '[0013A1B2] Loading Device = HIMEM.SYS\r\n[0013A1B3] LoadSuccess    = HIMEM.SYS\r\n' \
    >"$work/log.txt"
printf '[0013A1B2] Loading Device = EMM386.EXE\r\n' >"$work/prv.txt"
touch -d '2026-02-11 09:15:42' "$work/log.txt" "$work/prv.txt"

mkfs.fat -C "$work/floppy.img" 64 >/dev/null
mcopy -m -i "$work/floppy.img" "$work/log.txt" ::BOOTLOG.TXT
mcopy -m -i "$work/floppy.img" "$work/prv.txt" "::Boot log of Monday.prv"
mattrib -i "$work/floppy.img" +h +s ::BOOTLOG.TXT
cp "$work/floppy.img" "$out/floppy-fat12.img"

truncate -s $((65536 + 512)) "$work/disk.img"
printf 'label: dos\nstart=1, size=128, type=1\n' | sfdisk -q "$work/disk.img"
dd if="$work/floppy.img" of="$work/disk.img" bs=512 seek=1 conv=notrunc status=none
cp "$work/disk.img" "$out/mbr-fat12.img"
qemu-img convert -f raw -O vpc -o subformat=fixed "$work/disk.img" "$out/fixed.vhd"

python3 - "$work/disk.img" "$out/disk.vdi" <<'PY'
import struct, sys
disk = open(sys.argv[1], 'rb').read()
block = 4096
blocks = (len(disk) + block - 1) // block
disk += bytes(blocks * block - len(disk))
header = bytearray(512)
header[0:40] = b'<<< Oracle VM VirtualBox Disk Image >>>\n'
struct.pack_into('<II', header, 0x40, 0xbeda107f, 0x00010001)
struct.pack_into('<III', header, 0x48, 0x190, 1, 0)
struct.pack_into('<II', header, 0x154, 512, 1024)
struct.pack_into('<Q', header, 0x170, len(disk))
struct.pack_into('<IIII', header, 0x178, block, 0, blocks, blocks)
table = b''.join(struct.pack('<I', i) for i in range(blocks))
open(sys.argv[2], 'wb').write(bytes(header) + table.ljust(512, b'\xff') + disk)
PY

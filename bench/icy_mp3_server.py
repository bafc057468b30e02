#!/usr/bin/env python3
"""A fast ICY stream server on 127.0.0.1 for the recording benchmark.

The audio is a run of valid MPEG-1 Layer III frame headers (128 kbit/s,
48 kHz, 384 bytes a frame, no padding) with noise in the frame bodies, so
rippers that look for frame sync accept it. A client that asks for
"Icy-MetaData: 1" gets a metadata block after every --metaint audio bytes,
with a new title "Song n" every --title-every intervals (from the first);
other clients get the audio alone. Each connection gets --bytes audio bytes,
sent as fast as the client reads, then the server closes it.

  icy_mp3_server.py --bytes 1073741824 [--metaint 8192] [--title-every 40]
  icy_mp3_server.py --bytes N --audio-only      (the audio alone, to stdout)

The first line printed is "port <n>".
"""
import argparse
import random
import socket
import sys
import threading

FRAME = 384                      # 144 * 128000 / 48000
HEADER = bytes([0xFF, 0xFB, 0x94, 0xC4])  # MPEG-1 L3, 128 kbit/s, 48 kHz, mono
SIDE_INFO = 17                   # mono side info, all zero: an empty granule


def audio_pattern(length, seed):
    """`length` bytes (a multiple of FRAME) of frames with noise bodies."""
    rnd = random.Random(seed)
    body = FRAME - len(HEADER) - SIDE_INFO
    frames = []
    for _ in range(length // FRAME):
        frames.append(HEADER + bytes(SIDE_INFO) + rnd.randbytes(body))
    return b"".join(frames)


def meta_block(text):
    if not text:
        return b"\0"
    raw = ("StreamTitle='%s';" % text).encode()
    n = (len(raw) + 15) // 16
    return bytes([n]) + raw + bytes(n * 16 - len(raw))


class Stream:
    """Pieces of the wire, built once; a connection only sends views of them."""

    def __init__(self, metaint, title_every, total, seed):
        self.metaint = metaint
        self.title_every = title_every
        self.total = total
        self.cycle_audio = metaint * title_every if metaint and title_every else 0
        # The audio repeats every lcm(cycle, FRAME) bytes; keep that much
        # (plus one cycle, so every cycle's audio is one contiguous slice).
        period = FRAME
        if self.cycle_audio:
            a, b = self.cycle_audio, FRAME
            while b:
                a, b = b, a % b
            period = self.cycle_audio * FRAME // a
        self.period = period
        span = period + max(self.cycle_audio, metaint, 1 << 16)
        one = audio_pattern(period, seed)
        self.audio = one * (span // period) + one[:span % period]
        self.view = memoryview(self.audio)
        # Wire form of one cycle at each audio offset the cycles start at:
        # interval 0's audio, then (after its title) intervals 1.. with an
        # empty metadata block behind each.
        self.cycles = {}
        if self.cycle_audio:
            off = 0
            while True:
                head = self.audio[off:off + metaint]
                tail = b"".join(self.audio[off + i * metaint:off + (i + 1) * metaint] + b"\0"
                                for i in range(1, title_every))
                self.cycles[off] = (head, tail)
                off = (off + self.cycle_audio) % period
                if off == 0:
                    break

    def audio_chunks(self):
        """The audio alone, in pieces."""
        left, off = self.total, 0
        while left > 0:
            n = min(left, 1 << 16)
            yield self.view[off:off + n]
            off = (off + n) % self.period
            left -= n

    def wire_chunks(self):
        """Audio with metadata blocks."""
        if not self.metaint:
            yield from self.audio_chunks()
            return
        left, off, song, interval = self.total, 0, 0, 0
        while left > 0:
            if self.cycle_audio and interval % self.title_every == 0 and left >= self.cycle_audio:
                song += 1
                head, tail = self.cycles[off]
                yield head
                yield meta_block("Song %d" % song)
                yield tail
                left -= self.cycle_audio
                off = (off + self.cycle_audio) % self.period
                interval += self.title_every
                continue
            # The last, partial cycle (or a stream without titles): one
            # interval at a time.
            n = min(left, self.metaint)
            yield self.view[off:off + n]
            left -= n
            off = (off + n) % self.period
            if n == self.metaint:
                if self.title_every and interval % self.title_every == 0:
                    song += 1
                    yield meta_block("Song %d" % song)
                else:
                    yield b"\0"
            interval += 1


def read_request(conn):
    data = b""
    while b"\r\n\r\n" not in data and b"\n\n" not in data:
        part = conn.recv(4096)
        if not part:
            return None
        data += part
        if len(data) > 16384:
            return None
    return data


def serve(conn, stream, args):
    try:
        req = read_request(conn)
        if req is None:
            return
        lines = req.decode("latin-1").split("\n")
        want_meta = any(l.strip().lower().replace(" ", "") == "icy-metadata:1" for l in lines[1:])
        head = ["ICY 200 OK", "icy-name:Bench Radio", "icy-genre:Bench", "content-type:audio/mpeg",
                "icy-pub:1"]
        if want_meta and stream.metaint:
            head.append("icy-metaint:%d" % stream.metaint)
        head.append("icy-br:128")
        conn.sendall(("\r\n".join(head) + "\r\n\r\n").encode())
        for chunk in (stream.wire_chunks() if want_meta else stream.audio_chunks()):
            conn.sendall(chunk)
        conn.shutdown(socket.SHUT_WR)
    except OSError:
        pass
    finally:
        conn.close()


def main():
    p = argparse.ArgumentParser(description="Fast ICY stream server on 127.0.0.1")
    p.add_argument("--metaint", type=int, default=8192)
    p.add_argument("--title-every", type=int, default=40)
    p.add_argument("--bytes", type=int, required=True, help="audio bytes per connection")
    p.add_argument("--seed", type=int, default=7)
    p.add_argument("--audio-only", action="store_true", help="write the audio to stdout and exit")
    args = p.parse_args()
    if args.metaint < 0 or args.title_every < 0 or args.bytes <= 0:
        p.error("bad option value")
    stream = Stream(args.metaint, args.title_every, args.bytes, args.seed)

    if args.audio_only:
        out = sys.stdout.buffer
        try:
            for chunk in stream.audio_chunks():
                out.write(chunk)
            out.flush()
        except BrokenPipeError:
            pass
        return

    srv = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    srv.bind(("127.0.0.1", 0))
    srv.listen(8)
    print("port %d" % srv.getsockname()[1], flush=True)
    while True:
        conn, _ = srv.accept()
        threading.Thread(target=serve, args=(conn, stream, args), daemon=True).start()


if __name__ == "__main__":
    main()

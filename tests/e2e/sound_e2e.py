#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The beep of a wrong key on sound servers as sessions have them: the real
tutor under a private Xvfb with real X keys, its sound recorded from the
null sink of a PulseAudio server of the test's own (the sink's monitor,
through a socket the test's tools alone use).

    sound_e2e.py restarted --daktylo PATH --lessons-tool PATH
        A server that requires its cookie, named with the cookie in the
        session's client.conf (PULSE_CLIENTCONFIG), over its unix socket: a
        wrong key is heard on its sink; the server stopped, a wrong key is
        marked at once and rings the X bell; the server started again on
        the same socket, the tutor is its client again by itself, and the
        next wrong keys are heard there, with no X bell.
    sound_e2e.py tcp-cookie --daktylo PATH --lessons-tool PATH
        A server over TCP on 127.0.0.1 that lets in only the holder of its
        cookie, named with its cookie file only in ~/.config/pulse/client.conf
        (the way of a thin client or a remote desktop): pactl with another
        cookie is refused there, and the tutor's first wrong key is heard.
    sound_e2e.py no-runtime-folder --daktylo PATH --lessons-tool PATH
        Without XDG_RUNTIME_DIR (a bare login), a runtime link in the home
        that leads nowhere, and client.conf asking for the local machine
        over TCP: the tutor finds the server on 127.0.0.1:4713 and is heard
        there; the link and the temporary folder are left as they were.
    sound_e2e.py autospawn --daktylo PATH --lessons-tool PATH
        No server anywhere, no cookie anywhere, and client.conf asking the
        client library to start the user's server (autospawn, the daemon a
        script that writes down its environment): the tutor, as a user who
        is not root (in a user namespace where the test runs as root),
        starts it once, with the environment the tutor was given and
        nothing of the tutor's own; a wrong key rings the X bell; the
        server is not started again while the tutor looks for it.

In each the home gets nothing from the sound: no cookie, no cache, no
runtime link. Exit status 77 (CTest's skip code) only when a tool is
missing, or user namespaces are not open to the test where it runs as root.
"""

import os
import shutil
import socket
import subprocess
import sys
import time

from e2e_support import Failure, Unavailable, keys_for, run, wait_until, wrong_character
from feedback_e2e import (KEY_OF, SILENCE, SOUND, Learner, Recording, SoundServer, course,
                          files_in, key_rect, picture_rect, watch_mark, written_since)

# The port a client library tries on the local machine when client.conf asks
# for it (auto-connect-localhost).
DEFAULT_PORT = 4713


def connected(learner, server, what, timeout=15):
    """Waits until the tutor is the server's client; the seconds it took."""
    since = time.monotonic()
    wait_until(lambda: server.serves(learner.tutor.process.pid), timeout,
               f"{what}: the tutor did not become the sound server's client")
    return time.monotonic() - since


def heard(learner, server, wrong, count, what):
    """Types `count` wrong keys, one at a time: each must sound on the sink
    (silent before it) and ring no X bell. The loudest sample of each bell."""
    recording = Recording(server)
    try:
        # Samples flow from the monitor a moment after it is opened.
        wait_until(lambda: recording.seconds() >= 0.5, 10, "nothing recorded from the sink")
        quiet = recording.peak()
        if quiet > SILENCE:
            raise Failure(f"{what}: the sink is not silent before the wrong key: peak {quiet}")
        rung = learner.bells
        peaks = []
        for _ in range(count):
            key_at = recording.seconds()
            learner.tutor.type_keys(keys_for(wrong))
            wait_until(lambda: recording.peak(key_at) >= SOUND, 5,
                       lambda: f"{what}: no sound on the sink after wrong key {len(peaks) + 1}: "
                       f"peak {recording.peak(key_at)}")
            # The whole bell: until the sink has been silent for a tenth of a second.
            wait_until(lambda: recording.seconds() > key_at + 0.2
                       and recording.peak(recording.seconds() - 0.1) <= SILENCE, 5,
                       f"{what}: the bell does not end")
            peaks.append(recording.peak(key_at))
        if learner.bells != rung:
            raise Failure(f"{what}: {learner.bells - rung} X bells rung besides the sound")
        print(f"{what}: silent before (peak {quiet}); {count} wrong keys heard, peaks "
              f"{', '.join(str(p) for p in peaks)}; no X bell")
        return peaks
    finally:
        recording.close()


def practising(learner, args, server):
    """The tutor in its first Greek exercise, the sound server's client:
    (the home as the start left it, the exercise's text, the keyboard
    picture with no wrong key marked)."""
    learner.start()
    before = files_in(learner.session.home)
    first = course(args.lessons_tool, args.daktylo, True)[0][2]
    learner.open_practice()
    # The tutor connects a moment after the practice window stands.
    took = connected(learner, server, "once the practice window stands")
    print(f"the tutor is the server's client {took:.2f} s after the practice window was asked")
    expected_key = key_rect(True, KEY_OF[first[0]])
    unmarked = learner.grab(expected_key)
    learner.start_exercise(True)
    wait_until(lambda: learner.grab(expected_key) != unmarked, 10,
               "no marker on the first key of the exercise")
    return before, first, learner.settled(picture_rect(True))


def nothing_written(learner, before):
    home = learner.session.home
    written = written_since(home, before)
    if written:
        raise Failure(f"the sound left {written} in the home {home}")
    print(f"nothing written in the home ({len(before)} entries before, the same after)")


def restarted(args):
    learner = Learner(args.daktylo)
    try:
        server = SoundServer(learner.session)
        cookie = server.cookie("cookie")
        socket_path = os.path.join(server.folder, "cookie-native")
        server.start([f"module-native-protocol-unix auth-anonymous=0 auth-cookie-enabled=1 "
                      f"auth-cookie={cookie} socket={socket_path}"])
        # The session names the server and its cookie in its client.conf only.
        with open(learner.env["PULSE_CLIENTCONFIG"], "w") as conf:
            conf.write(f"autospawn = no\ndefault-server = unix:{socket_path}\n"
                       f"cookie-file = {cookie}\n")
        for name in ("PULSE_SERVER", "PULSE_COOKIE"):
            learner.env.pop(name, None)

        before, first, unmarked = practising(learner, args, server)
        wrong = wrong_character(first[0], True)
        heard(learner, server, wrong, 1, "before the restart")

        # The server stops, as for an update: the keys go on, marked at once,
        # and the X bell rings in place of the sound.
        server.stop()
        wait_until(lambda: learner.grab(picture_rect(True)) == unmarked, 5,
                   "the mark of the wrong key before stays")
        watch_mark(learner, True, first[0], wrong)
        print("with the server gone, a wrong key is marked at once and rings the X bell")

        # Started again on the same socket: found again without a key.
        server.start()
        took = connected(learner, server, "after the restart")
        print(f"the tutor is the new server's client {took:.2f} s after it started")
        heard(learner, server, wrong, 3, "after the restart")
        nothing_written(learner, before)
    finally:
        learner.close()


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def tcp_cookie(args):
    learner = Learner(args.daktylo)
    try:
        port = free_port()
        server = SoundServer(learner.session)
        cookie = server.cookie("cookie")
        server.start([f"module-native-protocol-tcp listen=127.0.0.1 port={port} "
                      f"auth-anonymous=0 auth-cookie-enabled=1 auth-cookie={cookie}"])
        # The session's client.conf alone names the server and its cookie.
        home = learner.session.home
        os.makedirs(os.path.join(home, ".config", "pulse"))
        with open(os.path.join(home, ".config", "pulse", "client.conf"), "w") as conf:
            conf.write(f"default-server = tcp:127.0.0.1:{port}\ncookie-file = {cookie}\n")
        for name in ("PULSE_SERVER", "PULSE_COOKIE", "PULSE_CLIENTCONFIG"):
            learner.env.pop(name, None)

        # The server lets in the cookie's holder alone: a program of the
        # session connects, one with another cookie is refused.
        def info(env):
            return subprocess.run(["pactl", "info"], env=env, capture_output=True, text=True,
                                  timeout=20)
        session_program = info(learner.env)
        if session_program.returncode != 0:
            raise Failure("pactl with the session's client.conf does not connect: "
                          + session_program.stderr)
        stranger = info(dict(learner.env, PULSE_COOKIE=server.cookie("another-cookie")))
        if stranger.returncode == 0:
            raise Failure("the server lets in a program with another cookie")
        print(f"pactl with the session's client.conf connects to tcp:127.0.0.1:{port}; with "
              f"another cookie it is refused ({stranger.stderr.strip()})")

        before, first, _ = practising(learner, args, server)
        heard(learner, server, wrong_character(first[0], True), 1, "over TCP with its cookie")
        nothing_written(learner, before)
    finally:
        learner.close()


def machine_id():
    """The machine's name as the sound server's client library takes it."""
    for path in ("/etc/machine-id", "/var/lib/dbus/machine-id"):
        try:
            with open(path) as file:
                line = file.readline()[:32].strip()
        except OSError:
            continue
        if line:
            return line
        break
    return socket.gethostname()


def no_runtime_folder(args):
    with socket.socket() as probe:
        try:
            probe.bind(("127.0.0.1", DEFAULT_PORT))
        except OSError:
            raise Failure(f"port {DEFAULT_PORT} of 127.0.0.1 is taken: the test needs it")
    learner = Learner(args.daktylo)
    try:
        server = SoundServer(learner.session)
        server.start([f"module-native-protocol-tcp listen=127.0.0.1 port={DEFAULT_PORT} "
                      "auth-anonymous=1"])
        for name in ("XDG_RUNTIME_DIR", "PULSE_SERVER", "PULSE_COOKIE"):
            learner.env.pop(name, None)
        with open(learner.env["PULSE_CLIENTCONFIG"], "w") as conf:
            conf.write("autospawn = no\nauto-connect-localhost = yes\n")
        # Where the client library would make the folder a runtime link
        # leads to.
        temporary = os.path.join(server.folder, "tmp")
        os.makedirs(temporary)
        learner.env["TMPDIR"] = temporary
        # A link left by an earlier session, to a folder long gone.
        folder = os.path.join(learner.session.home, ".config", "pulse")
        os.makedirs(folder)
        link = os.path.join(folder, machine_id() + "-runtime")
        os.symlink("/nonexistent/pulse-gone", link)

        before, first, _ = practising(learner, args, server)
        heard(learner, server, wrong_character(first[0], True), 1,
              "without XDG_RUNTIME_DIR, through the search without the runtime folder")
        if os.readlink(link) != "/nonexistent/pulse-gone":
            raise Failure(f"the runtime link now leads to {os.readlink(link)}")
        # (Qt's own runtime folder is made there too without XDG_RUNTIME_DIR.)
        made = [name for name in os.listdir(temporary) if name.startswith("pulse-")]
        if made:
            raise Failure(f"the temporary folder holds {made}")
        print("the runtime link and the temporary folder are as they were")
        nothing_written(learner, before)
    finally:
        learner.close()


# A user of the tutor: the client library starts no server for root.
NOT_ROOT = ["unshare", "--user", "--map-user=1000", "--map-group=1000", "--"]


def autospawn(args):
    if os.geteuid() == 0 and (not shutil.which("unshare") or subprocess.run(
            [*NOT_ROOT, "true"], capture_output=True).returncode != 0):
        raise Unavailable("no user namespace to run the tutor as a user who is not root")
    learner = Learner(args.daktylo)
    try:
        folder = os.path.join(learner.session.env["XDG_RUNTIME_DIR"], "autospawn")
        os.makedirs(folder)
        # The user's server as the client library starts it: here a script
        # that writes down the environment it was started with, and fails.
        daemon = os.path.join(folder, "pulseaudio")
        with open(daemon, "w") as script:
            script.write(f'#!/bin/sh\nt=$(mktemp {folder}/.XXXXXX)\nenv -0 > "$t"\n'
                         f'mv "$t" "{folder}/started${{t##*/}}"\nexit 1\n')
        os.chmod(daemon, 0o755)
        if os.geteuid() == 0:
            tutor = os.path.join(folder, "daktylo")
            with open(tutor, "w") as script:
                script.write(f'#!/bin/sh\nexec {" ".join(NOT_ROOT)} "{args.daktylo}"\n')
            os.chmod(tutor, 0o755)
            learner.daktylo = tutor
        with open(learner.env["PULSE_CLIENTCONFIG"], "w") as conf:
            conf.write(f"autospawn = yes\ndaemon-binary = {daemon}\n")
        for name in ("PULSE_SERVER", "PULSE_COOKIE"):
            learner.env.pop(name, None)

        def started():
            return sorted(n for n in os.listdir(folder) if n.startswith("started."))
        learner.start()
        before = files_in(learner.session.home)
        first = course(args.lessons_tool, args.daktylo, True)[0][2]
        learner.open_practice()
        wait_until(started, 15, "the tutor did not start the user's sound server")
        with open(os.path.join(folder, started()[0]), "rb") as record:
            inherited = dict(entry.decode(errors="replace").split("=", 1)
                             for entry in record.read().split(b"\0") if b"=" in entry)
        # What the shell running the scripts keeps up to date aside, and the
        # window system the tutor chooses for Qt.
        own = {name: value for name, value in inherited.items()
               if learner.env.get(name) != value
               and name not in ("PWD", "OLDPWD", "SHLVL", "_", "QT_QPA_PLATFORM")}
        if own:
            raise Failure(f"the server started by the tutor inherits {own}")
        print("the server started by the tutor has the environment the tutor was given, "
              f"its sound variables included: {sorted(n for n in inherited if 'PULSE' in n)}")

        learner.start_exercise(True)
        watch_mark(learner, True, first[0], wrong_character(first[0], True))
        # Time itself is what is tested here: the tutor looks for the server
        # three times more in two seconds, and must start it in none of them.
        time.sleep(2)
        if len(started()) != 1:
            raise Failure(f"the tutor started the user's server {len(started())} times")
        print("while the tutor looks for the server again, it starts it no more")
        nothing_written(learner, before)
    finally:
        learner.close()


if __name__ == "__main__":
    sys.exit(run({"restarted": restarted, "tcp-cookie": tcp_cookie,
                  "no-runtime-folder": no_runtime_folder, "autospawn": autospawn},
                 needs=("Xvfb", "xdotool", "setxkbmap", "xset", "pulseaudio", "pactl", "parec"),
                 doc=__doc__.splitlines()[0]))

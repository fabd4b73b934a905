#!/usr/bin/python3
"""Drives the supply through the running QS500 program with nothing but a socket."""
import socket
import sys

port = int(sys.argv[1]) if len(sys.argv) > 1 else 5025
with socket.create_connection(("127.0.0.1", port), timeout=5) as sock:
    replies = sock.makefile("r", encoding="ascii", newline="\n")

    def ask(line):
        sock.sendall((line + "\n").encode("ascii"))
        return replies.readline().strip()

    print("identity:", ask("*IDN?"))
    sock.sendall(b"VOLT 5\n")
    print("set point:", ask("VOLT?"))
    print("latest measured voltage:", ask("FETC:VOLT?"))

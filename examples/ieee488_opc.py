#!/usr/bin/python3
"""IEEE 488.2 status and synchronisation on the QS500 program's script socket, with PyVISA.

Loads a three-step LIST table from CSV, plays it from the PC and waits for its end with *OPC?,
as generic instrument drivers do; then shows *ESR? after a wrong command, *CLS emptying the error
queue, and that a second connection keeps a status of its own.

Usage: ieee488_opc.py [PORT]. Exit status 0 when every step behaved as described.
"""
import os
import sys
import tempfile
import time

import pyvisa

COMMAND_ERROR = 0x20
NO_ERROR = '0,"No error"'


def connect(rm, port):
    return rm.open_resource(f"TCPIP::127.0.0.1::{port}::SOCKET",
                            read_termination="\n", write_termination="\n", timeout=30000)


def main():
    port = int(sys.argv[1]) if len(sys.argv) > 1 else 5025
    rm = pyvisa.ResourceManager("@py")
    first, second = connect(rm, port), connect(rm, port)
    with tempfile.NamedTemporaryFile("w", suffix=".csv", delete=False) as table:
        table.write("Voltage (V),Current (A),Width (s)\n1,0.5,0.3\n2,0.5,0.3\n3,0.5,0.3\n")
    try:
        first.write("*CLS")
        first.write(f'PROG:LIST:LOAD "{table.name}"')
        started = time.monotonic()
        first.write("PROG:LIST:RUN")
        # "1" once everything sent before has been done, the LIST run included.
        assert first.query("*OPC?") == "1"
        took = time.monotonic() - started
        assert first.query("SYST:PROG:BUSY?") == "NONE", "the run should be over after *OPC?"
        print(f"*OPC? answered 1 after the LIST run, {took:.1f} s")

        first.write("BOGUS:COMMAND")
        esr = int(first.query("*ESR?"))
        assert esr & COMMAND_ERROR, f"*ESR? after an unknown command gave {esr}"
        assert int(first.query("*ESR?")) == 0, "reading *ESR? clears it"
        print(f"*ESR? after a wrong command: {esr} (command error bit 5)")

        # The second client's status is its own: the first one's error is not in it.
        assert int(second.query("*ESR?")) == 0
        second.write("ANOTHER:BOGUS")
        assert first.query("SYST:ERR?").startswith("-113"), "the first client's error waits in its queue"
        first.write("BOGUS:AGAIN")
        first.write("*CLS")
        assert first.query("SYST:ERR?") == NO_ERROR, "*CLS empties the error queue"
        assert second.query("SYST:ERR?").startswith("-113"), "another client's *CLS leaves this queue alone"
        print("*CLS emptied the asking client's queue only")
        return 0
    finally:
        os.unlink(table.name)
        first.close()
        second.close()
        rm.close()


if __name__ == "__main__":
    try:
        sys.exit(main())
    except AssertionError as failure:
        print(f"IEEE 488.2 example failed: {failure}", file=sys.stderr)
        sys.exit(1)

#!/usr/bin/python3
"""Drives the running QS500 program through PyVISA the way a user's script would.

Usage: pyvisa_check.py PORT. Exit status 0 only when every check holds.
"""
import sys

import pyvisa

NO_ERROR = '0,"No error"'


def open_supply(rm, port):
    supply = rm.open_resource(f"TCPIP::127.0.0.1::{port}::SOCKET",
                              read_termination="\n", write_termination="\n")
    # A refused query gives no reply: fail within seconds instead of PyVISA's default wait.
    supply.timeout = 5000
    return supply


def ask(supply, line):
    try:
        return supply.query(line)
    except pyvisa.errors.VisaIOError as error:
        if error.error_code != pyvisa.constants.StatusCode.error_timeout:
            raise
        # A refused query leaves its reason in the error queue.
        raise AssertionError(f"{line} got no reply; SYST:ERR? says {supply.query('SYST:ERR?')}") from None


def read(supply, what):
    try:
        return supply.read()
    except pyvisa.errors.VisaIOError as error:
        if error.error_code != pyvisa.constants.StatusCode.error_timeout:
            raise
        raise AssertionError(f"{what} got no reply; SYST:ERR? says {supply.query('SYST:ERR?')}") from None


def main():
    port = int(sys.argv[1]) if len(sys.argv) > 1 else 5025
    rm = pyvisa.ResourceManager("@py")
    first = open_supply(rm, port)
    second = open_supply(rm, port)
    summary = []

    identity = ask(first, "*IDN?")
    assert "QS5" in identity, f"*IDN? should name the supply, got {identity!r}"
    summary.append(f"*IDN? {identity}")

    first.write("VOLT 5")
    set_point = float(ask(first, "VOLT?"))
    assert abs(set_point - 5.0) < 1e-3, f"VOLT? after VOLT 5 gave {set_point}"
    summary.append(f"VOLT? {set_point}")

    fetched = ask(first, "FETC:VOLT?")
    try:
        float(fetched)
    except ValueError:
        raise AssertionError(f"FETC:VOLT? should be a number, got {fetched!r}") from None
    summary.append(f"FETC:VOLT? {fetched}")

    error = ask(first, "SYST:ERR?")
    assert error == NO_ERROR, f"SYST:ERR? should be {NO_ERROR}, got {error!r}"

    # Both write before either reads: each must get its own replies, in its own order.
    first.write("*IDN?")
    second.write("VOLT?")
    first.write("VOLT?")
    second.write("*IDN?")
    what = "an interleaved query"
    second_volt, second_idn = read(second, what), read(second, what)
    first_idn, first_volt = read(first, what), read(first, what)
    assert first_idn == identity and second_idn == identity, \
        f"interleaved *IDN? gave {first_idn!r} and {second_idn!r}"
    for name, reply in (("first", first_volt), ("second", second_volt)):
        assert abs(float(reply) - 5.0) < 1e-3, f"interleaved VOLT? of the {name} client gave {reply!r}"
    summary.append("two clients interleaved: each got its own replies")

    for supply in (first, second):
        error = ask(supply, "SYST:ERR?")
        assert error == NO_ERROR, f"SYST:ERR? after the interleaved queries gave {error!r}"
        supply.close()
    rm.close()
    print("\n".join(summary))
    print("PyVISA check passed")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except AssertionError as failure:
        print(f"PyVISA check failed: {failure}", file=sys.stderr)
        sys.exit(1)
    except (pyvisa.Error, OSError, ValueError) as failure:
        print(f"PyVISA check failed: {type(failure).__name__}: {failure}", file=sys.stderr)
        sys.exit(1)
